/*
 * Connects the game with the ZKGameAPI client in both directions. Client events become game
 * variables and actions, and commands that arrive in doAction become client calls. create makes
 * the client, adds the listeners and then reports the game ready; the container-ready event leads
 * to onApiReady, which opens the way for doAction and resolveUpdatePath and starts the game
 * through the preloader, at once or after polling. Values such as the score, the platform and the
 * current menu pass through GameState, not through parameters.
 */
#include "externalAPIs/ExternalTabletAPI.h"

#include <cmath>

#include "Preloader.h"
#include "apis/GameDataAPI.h"
#include "core/ActionManager.h"
#include "core/DataXML.h"
#include "core/GameState.h"
#include "rt/core/Bound.h"
#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "zkgameapi/ZKGameAPI.h"
#include "zkgameapi/events/ZKGameEvent.h"

namespace wrenfold::externalAPIs {

using brindlecove::zkgameapi::ZKGameAPI;
using brindlecove::zkgameapi::events::ZKGameEvent;
using core::ActionManager;
using core::GameState;

namespace {
constexpr const char* kTag = "ExternalTabletAPI";
}

std::shared_ptr<ExternalTabletAPI> ExternalTabletAPI::create(const std::shared_ptr<Preloader>& preloader) {
    auto api = std::make_shared<ExternalTabletAPI>();
    api->main_ = preloader;
    GameState::set("allowResize", false);
    if (GameState::getNumber("nativeGameWidth") == 800 && preloader) preloader->setX(112);
    api->gameID_ = "com.brindlecove." + core::DataXML::getConfig("gameName").attr("name");
    // If the client cannot be made, the caller still gets an object, but one without listeners, so
    // no client event calls onApiReady.
    try {
        ZKGameAPI::create(preloader ? preloader->stage() : nullptr, api->gameID_);
    } catch (const std::exception& e) {
        rt::logError(kTag, std::string("game API client not made: ") + e.what());
        return api;
    }
    // The listeners come first, so that an event sent from within gameReady() is not missed.
    api->listen();
    ZKGameAPI::gameReady();
    return api;
}

ExternalTabletAPI::~ExternalTabletAPI() {
    // A pollTimer_ other than 0 means that the poll is running. The runtime may already be gone at
    // this point, hence currentOrNull.
    if (pollTimer_ != 0)
        if (auto* runtime = rt::Runtime::currentOrNull()) runtime->clearInterval(pollTimer_);
}

void ExternalTabletAPI::listen() {
    auto client = ZKGameAPI::getInstance();
    // One listener per type; a type without a handler is only heard.
    auto on = [&](const char* type, void (ExternalTabletAPI::*handler)()) {
        // handler is captured by value because the listener outlives this call.
        rt::listen(*client, type, this, type, [handler](ExternalTabletAPI& self, rt::Event&) {
            if (handler) (self.*handler)();
        });
    };
    on(ZKGameEvent::CONTAINER_READY, &ExternalTabletAPI::onApiReady);
    on(ZKGameEvent::MORE_GAMES_SHOWING, nullptr);
    on(ZKGameEvent::MORE_GAMES_DISMISSED, nullptr);
    on(ZKGameEvent::GAME_PAUSING, &ExternalTabletAPI::onGamePausing);
    on(ZKGameEvent::GAME_RESUMED, &ExternalTabletAPI::onGameResumed);
    on(ZKGameEvent::GAME_QUITTING, &ExternalTabletAPI::onGameQuitting);
    on(ZKGameEvent::SETTING_PLATFORM, &ExternalTabletAPI::onSettingPlatform);
    on(ZKGameEvent::USER_PRESSED_BACK_BUTTON, &ExternalTabletAPI::onBackButton);
    on(ZKGameEvent::PROFILE_CHANGED, &ExternalTabletAPI::onProfileChanged);
}

void ExternalTabletAPI::onApiReady() {
    // Set before startup() can run below, since doAction and resolveUpdatePath test this flag and
    // the starting game may need them.
    apiReady_ = true;
    GameState::set("playerName", ZKGameAPI::playerName());
    GameState::set("platform", ZKGameAPI::platform());
    GameState::set("cheatsOn", "false");
    if (GameState::getText("showStartAd") == "true") ZKGameAPI::show3rdPartyAd("");

    // A second container-ready (a second hand-over) starts no second poll and no second game.
    auto preloader = main_.lock();
    // Dropping the pointer skips the start alone; the variables above and the settings below are
    // still refreshed.
    if (preloader && (preloader->main() || pollTimer_ != 0)) preloader.reset();
    if (preloader) {
        if (preloader->gameLoaded()) {
            preloader->startup();
        } else {
            // Poll every 100 ms, at most 10000 times, for the end of loading.
            auto poll = [](ExternalTabletAPI& self) {
                auto p = self.main_.lock();
                // 10000 polls of 100 ms make 1000 seconds, a little under 17 minutes. After that
                // the poll ends without starting the game.
                ++self.polls_;
                bool loaded = p && p->gameLoaded();
                if (loaded || !p || self.polls_ >= 10000) {
                    // The timer is stopped before startup() so that no later tick starts the game
                    // again, and the 0 tells the destructor that nothing is left to clear.
                    rt::Runtime::current().clearInterval(self.pollTimer_);
                    self.pollTimer_ = 0;
                }
                if (loaded) p->startup();
            };
            pollTimer_ = rt::Runtime::current().setInterval(rt::bound(this, poll), 100);
        }
    }

    // A name for which the client has no value keeps what the game variable held before.
    for (const char* name :
         {"showLeaderboardButtons", "showVarizidUrava", "showVedoDidar", "showGiftizButtons"})
        if (auto value = ZKGameAPI::getConfigVariable(name)) GameState::set(name, *value);
    auto config = ZKGameAPI::config();
    // Replaces what the loop may have set for "showLeaderboardButtons": the config object has the
    // last word.
    GameState::set("showLeaderboardButtons", config->showLeaderboardButtons ? "true" : "false");
    GameState::set("showMoreGamesButtons", config->showMoreGamesButtons ? "true" : "false");
    GameState::set("showQuitButtons", config->showQuitButtons ? "true" : "false");
}

void ExternalTabletAPI::onGamePausing() {
    // Outside a level there is no progress to keep; a save here would set the continue point to 0.
    if (GameState::getText("gameInProgress") == "true") GameState::saveProgress();
    ActionManager::doAction("pauseGame");
    ActionManager::doAction("stopMusic");
    ActionManager::doAction("stopSounds");
}

void ExternalTabletAPI::onGameResumed() {
    // Music has a resume action here, but sounds stopped by the pause are not started again.
    ActionManager::doAction("resumeGame");
    ActionManager::doAction("resumeMusic");
}

void ExternalTabletAPI::onGameQuitting() {
    ActionManager::doAction("stopMusic");
    ActionManager::doAction("stopSounds");
}

void ExternalTabletAPI::onSettingPlatform() { GameState::set("platform", ZKGameAPI::platform()); }
void ExternalTabletAPI::onProfileChanged() { GameState::set("playerName", ZKGameAPI::playerName()); }

void ExternalTabletAPI::onBackButton() {
    // An unset variable reads as "null" and so takes the last branch, like any other menu name.
    std::string menu = GameState::getText("currentMenuScreen");
    if (menu == "root") {
        ZKGameAPI::requestQuit();
    } else if (menu == "survival") {
        ActionManager::doAction("quitSurvival");
        ActionManager::doAction("showMainMenu");
    } else {
        // Written before showMainMenu, so that whatever the action runs already finds scene 0 and
        // a game that is not running.
        GameState::set("currentScene", 0);
        GameState::set("gameRunning", false);
        ActionManager::doAction("showMainMenu");
    }
}

std::string ExternalTabletAPI::resolveUpdatePath(const std::string& path) {
    // Before the container is ready the path itself is the answer. As it is not "-1",
    // ExternalAPIManager takes it and asks no later adapter.
    if (!apiReady_) return path;
    std::string location = ZKGameAPI::getFilePath(path).value_or(path);
    ZKGameAPI::log("loading:" + location);
    return location;
}

void ExternalTabletAPI::submitScore(double score, const std::string& board) {
    ZKGameAPI::submitScore(board, score, "");
}

// Commands that arrive before the container is ready are dropped, not queued. An unknown command
// falls through the chain without effect.
void ExternalTabletAPI::doAction(const std::vector<std::string>& args) {
    if (!apiReady_ || args.empty()) return;
    const std::string& command = args[0];
    // Empty only for a direct call with a lone command; through ExternalAPIManager a missing
    // argument arrives as "undefined".
    const std::string arg = args.size() > 1 ? args[1] : "";
    // A missing entry becomes NaN: {"showAd", "5"} gives 5 for number(1) and NaN for number(2).
    auto number = [&](size_t i) { return i < args.size() ? rt::parseNumber(args[i]) : std::nan(""); };

    if (command == "naturalWin") {
        ZKGameAPI::grantAchievement("naturalWin");
    } else if (command == "reportGameState") {
        ZKGameAPI::log("report game state:" + arg);
        // Only a text equal to one of these constants is reported; any other ends with the log
        // line above.
        for (const char* state :
             {ZKGameAPI::GAMESTATE_MAIN_MENU, ZKGameAPI::GAMESTATE_PLAYING, ZKGameAPI::GAMESTATE_GAME_END,
              ZKGameAPI::GAMESTATE_LEVEL_SELECT, ZKGameAPI::GAMESTATE_LEVEL_END})
            if (arg == state) ZKGameAPI::reportGameState(arg);
    } else if (command == "moreGames") {
        ZKGameAPI::showMoreGames();
    } else if (command == "trackStat") {
        ZKGameAPI::logStat(rt::Value(rt::parseNumber(arg)).toInt());
    } else if (command == "autoSubmitScore") {
        submitScore(GameState::getNumber("score"), "na");
    } else if (command == "show3rdPartyAd") {
        ZKGameAPI::show3rdPartyAd(arg, "");
    } else if (command == "showAd") {
        ZKGameAPI::showAd(number(1), number(2));
    } else if (command == "openAppPurchasePage") {
        ZKGameAPI::openAppPurchasePage(arg);
    } else if (command == "customCommand") {
        ZKGameAPI::customCommand(arg);
    } else if (command == "showVaruviRedevuPromo" || command == "executeVaruviRedevuPromo") {
        bool show = command == "showVaruviRedevuPromo";
        const char* offers[] = {"mainMenuOffer", "winOffer", "storyOffer"};
        // The statistic's number follows the offer's place in the list: showing "winOffer" logs 20
        // + 1 = 21, executing "winOfferExecute" logs 23 + 1 = 24. Reordering the offers changes
        // their numbers, and a fourth one would log 23 when shown, which already belongs to the
        // first one's execution.
        for (int i = 0; i < 3; ++i) {
            std::string offer = std::string(offers[i]) + (show ? "" : "Execute");
            if (arg == offer) {
                auto nothing = rt::Value::function([](const rt::Args&) { return rt::Value(); });
                ZKGameAPI::logStat((show ? 20 : 23) + i, "", nothing, nothing);
            }
        }
        // Sent even if the argument matched no offer.
        ZKGameAPI::customCommand(command);
    } else if (command == "changeProfile") {
        ZKGameAPI::changeProfile();
    } else if (command == "awardAchievement") {
        ZKGameAPI::grantAchievement(arg);
    } else if (command == "saveEmail") {
        saveEmail();
    } else if (command == "checkLevelAds") {
        checkLevelAds();
    } else if (command == "showRewardsScreen") {
        ZKGameAPI::showRewardScreen();
    } else if (command == "showShopScreen") {
        ZKGameAPI::showShopScreen();
    } else if (command == "showMorePocketChangeGames") {
        ZKGameAPI::showMorePocketChangeGames();
    } else if (command == "submitLeaderboardScore") {
        // The score is converted to an integer here, while "autoSubmitScore" sends it as it is. It
        // is submitted before the board is opened.
        submitScore(rt::Value(GameState::getNumber("score")).toInt(), arg);
        ZKGameAPI::displayScoreboard(arg);
    } else if (command == "showLeaderboard") {
        ZKGameAPI::displayScoreboard(arg);
    } else if (command == "removeAd") {
        ZKGameAPI::removeAd();
    } else if (command == "showNextAd") {
        ZKGameAPI::showNextAd();
    } else if (command == "quitGame") {
        ZKGameAPI::requestQuit();
    }
}

void ExternalTabletAPI::saveEmail() {
    std::string name = GameState::getText("userName");
    std::string email = GameState::getText("userEmail");
    // The thank-you text doubles as the mark of a finished subscription: it replaces the address
    // below, so a repeated command returns here until the variable holds something else.
    if (email == "Thank You!") return;
    brindlecove::apis::GameDataAPI::subscribe(gameID_, email, name, ZKGameAPI::platform());
    GameState::set("userEmail", "Thank You!");
    GameState::set("userName", "Thank You!");
    // Runs after both variables are written, so that the action finds the new texts.
    ActionManager::doAction("updateToVariable");
}

void ExternalTabletAPI::checkLevelAds() {
    if (GameState::getText("showLevelAds") != "true") return;
    double rate = GameState::isSet("showAdRate") ? rt::parseNumber(GameState::getText("showAdRate")) : 3;
    // Counts from zero: with the default rate of 3, an ad is due at 2, 5 and 8, since 3, 6 and 9
    // divide evenly. A rate of 0 or a counter that is NaN makes fmod return NaN, which equals
    // nothing, so no ad is due.
    auto due = [rate](double n) { return std::fmod(n + 1, rate) == 0; };
    // Either counter is enough, and when both are due there is still one ad.
    if (due(GameState::getNumber("currentScene")) || due(GameState::getNumber("currentLevel")))
        ZKGameAPI::show3rdPartyAd("");
}

}  // namespace wrenfold::externalAPIs
