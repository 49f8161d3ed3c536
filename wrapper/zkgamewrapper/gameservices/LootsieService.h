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

class LootsieService : public IGameServicesAPI, public std::enable_shared_from_this<LootsieService> {
public:
    static constexpr double TIMER_DELAY = 120000;
    static constexpr const char* DEFAULT_POSITION = "default";

    LootsieService();
    ~LootsieService() override;
    /// Bridge `init` with sub-setting `id` of `lts`; location from `location`; the award timer every
    /// `timer` ms (a whole number above 0) or else every 120000 ms, started at once.
    void initialize() override;
    std::string getName() const override { return "lootsie"; }
    void displayScoreboard(const std::string&) override {}
    void submitScore(const std::string&, double, const std::string& = {}) override {}
    void displayAchievements() override {}
    void grantAchievement(const std::string& id) override;
    void receiveGameState(const std::string&) override {}
    void toggleTimer(bool on);

    const std::string& location() const { return location_; }
    double timerDelay() const;
    bool timerRunning() const;

private:
    std::shared_ptr<kmr::lootsieswc::LootsieExtension> bridge_;
    std::shared_ptr<rt::Timer> timer_;
    std::string location_ = DEFAULT_POSITION;
};

}  // namespace brindlecove::zkgamewrapper::gameservices
