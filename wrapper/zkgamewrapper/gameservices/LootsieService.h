// Lootsie rewards as the game service: an award timer and the partner's Lootsie bridge.
#pragma once

#include <memory>

#include "zkgamewrapper/IGameServicesAPI.h"

namespace rt {
class Timer;
}
namespace kmr::lootsieswc {
class LootsieExtension;
}

namespace brindlecove::zkgamewrapper::gameservices {

/// Must be owned by a shared_ptr before `initialize` (the award timer listens through it).
///   auto lootsie = std::make_shared<LootsieService>();  lootsie->initialize();
class LootsieService : public IGameServicesAPI, public std::enable_shared_from_this<LootsieService> {
public:
    static constexpr double TIMER_DELAY = 120000;
    static constexpr const char* DEFAULT_POSITION = "default";
    static constexpr const char* TOP_LEFT_POSITION = "topLeft";
    static constexpr const char* TOP_RIGHT_POSITION = "topRight";
    static constexpr const char* BOTTOM_LEFT_POSITION = "bottomLeft";
    static constexpr const char* BOTTOM_RIGHT_POSITION = "bottomRight";
    static constexpr const char* CENTER_LEFT_POSITION = "centerLeft";
    static constexpr const char* CENTER_RIGHT_POSITION = "centerRight";

    LootsieService();
    ~LootsieService() override;
    /// Bridge `init` with sub-setting `id` of `lts`; location from `location`; the award timer every
    /// `timer` ms (a whole number above 0) or else every 120000 ms, started at once.
    void initialize() override;
    std::string getName() const override { return "lootsie"; }
    void displayScoreboard(const std::string&) override;
    void submitScore(const std::string&, double, const std::string& = {}) override {}
    void displayAchievements() override;
    void grantAchievement(const std::string& id) override;
    /// Each "level_end" awards "levelComplete".
    void receiveGameState(const std::string& state) override;
    /// Starts or stops the award timer; nothing before `initialize` or once superseded.
    void toggleTimer(bool on);
    /// Another service took over: the award timer stops for the rest of the run, so no "timer"
    /// awards reach a player whose game reports to someone else.
    void supersede();

    const std::string& location() const { return location_; }
    double timerDelay() const;
    bool timerRunning() const;

private:
    void awardTimer();
    std::shared_ptr<kmr::lootsieswc::LootsieExtension> bridge_;
    std::shared_ptr<rt::Timer> timer_;
    std::string location_ = DEFAULT_POSITION;
    bool superseded_ = false;
};

}  // namespace brindlecove::zkgamewrapper::gameservices
