// The store's game service (leaderboards, achievements) as the host uses it.
#pragma once

#include <string>

namespace brindlecove::zkgamewrapper {

// Gives the host one set of calls for whichever service is in use. Each service must supply the
// pure methods; openOverlay and hideScoreboard do nothing unless overridden, and hasAchievement
// answers false, so a service without those features can leave them out.
class IGameServicesAPI {
public:
    virtual ~IGameServicesAPI() = default;
    virtual void initialize() = 0;
    virtual std::string getName() const = 0;
    virtual void openOverlay() {}
    virtual void displayScoreboard(const std::string& id) = 0;
    virtual void hideScoreboard() {}
    virtual void submitScore(const std::string& id, double score, const std::string& extra = {}) = 0;
    virtual void displayAchievements() = 0;
    virtual void grantAchievement(const std::string& id) = 0;
    virtual bool hasAchievement(const std::string& id) { return false; }
    virtual void receiveGameState(const std::string& state) = 0;
};

}  // namespace brindlecove::zkgamewrapper
