// Amazon GameCircle as the game service, with the features setting `agc` names.
#pragma once

#include <memory>

#include "rt/core/Value.h"
#include "zkgamewrapper/IGameServicesAPI.h"

namespace rt {
class ExtensionContext;
class StatusEvent;
}  // namespace rt

namespace brindlecove::zkgamewrapper::gameservices {

/// The extension's notices arrive as status events: code SERVICE_READY or SERVICE_NOT_READY, with
/// the SDK's display text as the level. The requests do not wait for them.
class AmazonGameCircleService : public IGameServicesAPI,
                                public std::enable_shared_from_this<AmazonGameCircleService> {
public:
    static constexpr const char* EXTENSION_ID = "com.amazon.gamecircle";
    static constexpr const char* SERVICE_READY = "serviceReady";
    static constexpr const char* SERVICE_NOT_READY = "serviceNotReady";

    bool hasLeaderboards = true;
    bool hasAchievements = true;
    bool hasWhispersync = false;

    /// Creates the GameCircle client with the features whose flags are set; nothing without it.
    void initialize() override;
    std::string getName() const override { return "amazongamecircle"; }
    void displayScoreboard(const std::string& id) override;
    void submitScore(const std::string& id, double score, const std::string& extra = {}) override;
    void displayAchievements() override;
    void grantAchievement(const std::string& id) override;
    void receiveGameState(const std::string&) override {}

private:
    void notice(rt::StatusEvent& event);
    void call(const std::string& name, const rt::Args& args);
    std::shared_ptr<rt::ExtensionContext> client_;
};

}  // namespace brindlecove::zkgamewrapper::gameservices
