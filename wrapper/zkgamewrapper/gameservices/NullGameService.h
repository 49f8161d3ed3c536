// The game service that does nothing.
#pragma once

#include "zkgamewrapper/IGameServicesAPI.h"

namespace brindlecove::zkgamewrapper::gameservices {

// Fulfils the game service interface with empty methods, so callers can send requests without
// checking for a missing service; getName is the exception and returns a fixed text.
class NullGameService : public IGameServicesAPI {
public:
    void initialize() override {}
    std::string getName() const override { return "Dummy Service"; }
    void displayScoreboard(const std::string&) override {}
    void submitScore(const std::string&, double, const std::string& = {}) override {}
    void displayAchievements() override {}
    void grantAchievement(const std::string&) override {}
    void receiveGameState(const std::string&) override {}
};

}  // namespace brindlecove::zkgamewrapper::gameservices
