#include "zkgamewrapper/gameservices/AmazonGameCircleService.h"

#include <cmath>

#include "rt/ext/ExtensionContext.h"
#include "zkgamewrapper/DebugLog.h"

namespace brindlecove::zkgamewrapper::gameservices {

void AmazonGameCircleService::initialize() {
    rt::List features;
    if (hasAchievements) features.emplace_back("achievements");
    if (hasLeaderboards) features.emplace_back("leaderboards");
    if (hasWhispersync) features.emplace_back("whispersync");
    client_ = rt::ExtensionContext::create("com.amazon.gamecircle", "GameCircle");
    if (!client_) {
        DebugLog::textDebug("GameCircle is not available on this device.");
        return;
    }
    client_->call("initialize", {rt::Value(std::move(features))});
}

void AmazonGameCircleService::call(const std::string& name, const rt::Args& args) {
    if (client_) client_->call(name, args);
}

void AmazonGameCircleService::displayScoreboard(const std::string&) { call("showLeaderboards", {}); }
void AmazonGameCircleService::displayAchievements() { call("showAchievements", {}); }
void AmazonGameCircleService::submitScore(const std::string& id, double score, const std::string&) {
    call("submitScore", {id, static_cast<int>(std::trunc(score))});
}
void AmazonGameCircleService::grantAchievement(const std::string& id) {
    call("updateAchievement", {id, 100});
}

}  // namespace brindlecove::zkgamewrapper::gameservices
