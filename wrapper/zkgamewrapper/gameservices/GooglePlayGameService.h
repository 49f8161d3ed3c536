// Google Play Games as the game service; without its extension every request only logs.
#pragma once

#include <memory>

#include "zkgamewrapper/IGameServicesAPI.h"

namespace rt {
class ExtensionContext;
}

namespace brindlecove::zkgamewrapper::gameservices {

class GooglePlayGameService : public IGameServicesAPI {
public:
    /// First call only: signs in where the service is supported, else logs that it is not.
    void initialize() override;
    std::string getName() const override { return "GooglePlayGameServices"; }
    void displayScoreboard(const std::string& id) override;
    void submitScore(const std::string& id, double score, const std::string& extra = {}) override;
    void displayAchievements() override;
    void grantAchievement(const std::string& id) override;
    void receiveGameState(const std::string&) override {}
    bool initialized() const { return initialized_; }
    bool supported() const { return supported_; }

private:
    bool initialized_ = false;
    bool supported_ = false;
    std::shared_ptr<rt::ExtensionContext> client_;
};

}  // namespace brindlecove::zkgamewrapper::gameservices
