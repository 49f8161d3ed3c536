/*
 * Signs in to the extension once and gates the requests on the outcome. receiveGameState or a
 * direct initialize starts the sign-in, and supported_ then decides whether a request is sent or
 * just logged. Scoreboard, score and achievement requests also translate the game's id through
 * googleId before they reach call. Sign-in runs asynchronously, with its result arriving in
 * signInResult.
 */
#include "zkgamewrapper/gameservices/GooglePlayGameService.h"

#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/StatusEvent.h"
#include "rt/ext/ExtensionContext.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"

namespace brindlecove::zkgamewrapper::gameservices {

void GooglePlayGameService::initialize() {
    if (initialized_) return;
    // Set before the support check, so a device that fails the check is not asked again at the
    // next "main_menu".
    initialized_ = true;
    auto client = rt::ExtensionContext::create(EXTENSION_ID, "GooglePlayGames");
    bool ok = false;
    if (client) {
        try {
            // An exception from the extension leaves ok false and is treated like an unsupported
            // device.
            ok = client->call("isSupported").toBoolean();
        } catch (const std::exception&) {
        }
    }
    if (!ok) {
        DebugLog::textDebug("GooglePlay Service Not Supported");
        return;
    }
    // client_ is stored together with supported_, after the check has passed. So supported_ being
    // true means client_ is set, which call relies on because it dereferences the pointer without
    // a test.
    client_ = client;
    // True from here on, before the sign-in result is known: requests made while sign-in is
    // pending are sent, not queued.
    supported_ = true;
    // The listener goes in before "signIn" so that a result delivered during the call is still
    // heard.
    rt::listen(*client_, rt::StatusEvent::STATUS, this, &GooglePlayGameService::signInResult);
    call("signIn", {});
}

void GooglePlayGameService::signInResult(rt::StatusEvent& event) {
    if (event.code == SIGN_IN_FAILED) {
        supported_ = false;  // for the rest of the run
        DebugLog::textDebug("something went wrong signing into GooglePlay Services.");
    } else if (event.code == SIGN_IN_SUCCEEDED) {
        DebugLog::textDebug("Signed into GooglePlay Services.");
    }
}

void GooglePlayGameService::receiveGameState(const std::string& state) {
    if (state == "main_menu") initialize();
}

void GooglePlayGameService::call(const char* function, const rt::Args& args) {
    // A failing request is logged and dropped, so an exception derived from std::exception does
    // not reach the game.
    try {
        client_->call(function, args);
    } catch (const std::exception& e) {
        rt::logDebug("GooglePlayGameService", std::string(function) + " failed: " + e.what());
    }
}

std::optional<std::string> GooglePlayGameService::googleId(const std::string& gameId, const char* operation) const {
    auto id = ALSettings::getSubSetting("goo", gameId);
    // A missing mapping and an empty one are both refused. With "level1,CgkIabc" in the setting,
    // "level1" yields "CgkIabc" and "level2" yields nothing.
    if (!id || id->empty()) {
        DebugLog::textDebug(std::string(operation) + " refused: no GooglePlay id is mapped to " + gameId);
        return std::nullopt;
    }
    return id;
}

void GooglePlayGameService::displayScoreboard(const std::string& id) {
    if (!supported_) return DebugLog::textDebug("DisplayScoreboard, but GooglePlay service is not supported");
    if (auto board = googleId(id, "DisplayScoreboard")) call("showLeaderboard", {*board});
}

void GooglePlayGameService::displayAchievements() {
    if (!supported_)
        return DebugLog::textDebug("DisplayAchievements, but GooglePlay service is not supported");
    // Takes no game id, so no mapping is needed and the support flag is the one condition.
    call("showAchievements", {});
}

void GooglePlayGameService::submitScore(const std::string& id, double score, const std::string&) {
    if (!supported_) return DebugLog::textDebug("Submit Score, but GooglePlay service is not supported");
    if (auto board = googleId(id, "Submit Score")) call("submitScore", {*board, score});
}

void GooglePlayGameService::grantAchievement(const std::string& id) {
    if (!supported_) return DebugLog::textDebug("Grant Achievement, but GooglePlay service is not supported");
    if (auto achievement = googleId(id, "Grant Achievement")) call("unlockAchievement", {*achievement});
}

}  // namespace brindlecove::zkgamewrapper::gameservices
