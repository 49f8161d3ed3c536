#include "zkgamewrapper/gameservices/GooglePlayGameService.h"

#include "rt/ext/ExtensionContext.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"

namespace brindlecove::zkgamewrapper::gameservices {

void GooglePlayGameService::initialize() {
    if (initialized_) return;
    initialized_ = true;
    client_ = rt::ExtensionContext::create("com.google.playgames", "GooglePlayGames");
    bool ok = false;
    if (client_) {
        try {
            ok = client_->call("isSupported").toBoolean();
        } catch (const std::exception&) {
        }
    }
    if (!ok) {
        client_.reset();
        DebugLog::textDebug("GooglePlay Service Not Supported");
        return;
    }
    supported_ = true;
    client_->call("signIn");
}

void GooglePlayGameService::displayScoreboard(const std::string& id) {
    if (!supported_) return DebugLog::textDebug("DisplayScoreboard, but GooglePlay service is not supported");
    client_->call("showLeaderboard", {ALSettings::getSubSetting("goo", id).value_or("")});
}

void GooglePlayGameService::displayAchievements() {
    if (!supported_)
        return DebugLog::textDebug("DisplayAchievements, but GooglePlay service is not supported");
    client_->call("showAchievements");
}

void GooglePlayGameService::submitScore(const std::string& id, double score, const std::string&) {
    if (!supported_) return DebugLog::textDebug("Submit Score, but GooglePlay service is not supported");
    client_->call("submitScore", {ALSettings::getSubSetting("goo", id).value_or(""), score});
}

void GooglePlayGameService::grantAchievement(const std::string& id) {
    if (!supported_) return DebugLog::textDebug("Grant Achievement, but GooglePlay service is not supported");
    client_->call("unlockAchievement", {ALSettings::getSubSetting("goo", id).value_or("")});
}

}  // namespace brindlecove::zkgamewrapper::gameservices
