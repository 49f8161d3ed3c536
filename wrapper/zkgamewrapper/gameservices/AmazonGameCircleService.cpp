/*
 * Forwards game service requests to a native extension by name. initialize turns the feature flags
 * into a list, creates the client and sends that list. Requests go through call, which drops them
 * while there is no client and logs exceptions instead of passing them on. Status events are
 * written to the debug log and change no state.
 */
#include "zkgamewrapper/gameservices/AmazonGameCircleService.h"

#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/StatusEvent.h"
#include "rt/ext/ExtensionContext.h"
#include "zkgamewrapper/DebugLog.h"

namespace brindlecove::zkgamewrapper::gameservices {

void AmazonGameCircleService::initialize() {
    // The flags are read here once, so they must be set before initialize; changing one later does
    // not reach the extension.
    rt::List features;
    if (hasAchievements) features.emplace_back("achievements");
    if (hasLeaderboards) features.emplace_back("leaderboards");
    if (hasWhispersync) features.emplace_back("whispersync");
    client_ = rt::ExtensionContext::create(EXTENSION_ID, "GameCircle");
    if (!client_) {
        DebugLog::textDebug("GameCircle is not available on this device.");
        return;
    }
    // Listening starts before the "initialize" request so that a notice raised during that call is
    // not missed.
    rt::listen(*client_, rt::StatusEvent::STATUS, this, &AmazonGameCircleService::notice);
    call("initialize", {rt::Value(std::move(features))});
}

void AmazonGameCircleService::notice(rt::StatusEvent& event) {
    if (event.code == SERVICE_READY) {
        DebugLog::textDebug("GameCircle service ready: " + event.level);
    } else if (event.code == SERVICE_NOT_READY) {
        DebugLog::textDebug("GameCircle service not ready: " + event.level);
    }
}

void AmazonGameCircleService::call(const std::string& name, const rt::Args& args) {
    // Without a client, after a failed creation or before initialize, requests end here quietly,
    // so the public methods need no check of their own.
    if (!client_) return;
    try {
        client_->call(name, args);
    } catch (const std::exception& e) {
        rt::logDebug("AmazonGameCircleService", name + " failed: " + e.what());
    }
}

void AmazonGameCircleService::displayScoreboard(const std::string& id) {
    DebugLog::textDebug("GameCircle shows every leaderboard for:" + id);
    // The id goes to the log and not to the extension, so "level1" and "level2" open the same
    // view.
    call("showLeaderboards", {});
}
void AmazonGameCircleService::displayAchievements() { call("showAchievements", {}); }
void AmazonGameCircleService::submitScore(const std::string& id, double score, const std::string&) {
    call("submitScore", {id, rt::Value(score).toInt()});  // defined for NaN and overflow too
}
void AmazonGameCircleService::grantAchievement(const std::string& id) {
    call("updateAchievement", {id, 100});
}

}  // namespace brindlecove::zkgamewrapper::gameservices
