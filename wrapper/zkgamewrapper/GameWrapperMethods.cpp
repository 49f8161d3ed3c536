// The host's side of the bridge after the handshake: the game's commands and the host operations
// that the game calls by name.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "ZKGameWrapper.h"
#include "apis/ZKCoinsAPI.h"
#include "apis/ZKGameDataAPI.h"
#include "calvex/wrappertools/WrapperTools.h"
#include "kmr/kudi/KUDI.h"
#include "rt/core/Bindings.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/AppController.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/FileStorage.h"
#include "zkgamewrapper/GameConfig.h"
#include "zkgamewrapper/GameWrapper.h"
#include "zkgamewrapper/NativeComponent.h"
#include "zkgamewrapper/QuickLaunchManager.h"
#include "zkgamewrapper/TestingMessages.h"
#include "zkgamewrapper/adservices/InGameAd.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"
#include "zkgamewrapper/gameservices/LootsieService.h"
#include "zkgamewrapper/overlays/OverlayManager.h"
#include "zkgamewrapper/urlHandlers/SimpleURL.h"

namespace brindlecove::zkgamewrapper {

namespace {

// Work enters here in two ways: onGameApiEvent takes a command name with loose arguments, and the
// table from bindings() maps call names to operations. Both lead to the same member functions,
// which log first and then pass the request to the game service, the advert manager, the overlays
// or the statistics and coin clients. Several of them stop early on desktop and show a testing
// message instead. They share gameServicesAPI, which may be null and is tested before use, and
// inGameAd, which holds at most one banner.
void textDebug(const std::string& message) { DebugLog::textDebug(message); }

// An index past the end and a null argument both read as "", so the command branches can ask for
// optional arguments without checking the count. With two arguments, text(args, 3) gives "".
std::string text(const rt::Args& args, size_t i) {
    return i < args.size() && !args[i].isNullish() ? args[i].toString() : std::string();
}

// Null when there is no wrapper, when useRateBox is off or when the wrapper has no box, so callers
// test this one pointer and need no other check.
std::shared_ptr<NativeComponent> rateBox() {
    auto wrapper = ZKGameWrapper::instance();
    return wrapper && wrapper->useRateBox ? wrapper->rateBox() : nullptr;
}

// A box that throws when asked counts as unsupported, so its event count is left alone.
bool rateBoxSupported(NativeComponent& box) {
    try {
        return box.isSupported();
    } catch (const std::exception&) {
        return false;
    }
}

// A failed question reads as "not met". In showAdvertisement that lets the advert go ahead rather
// than hold it back for a prompt.
bool rateConditionsMet(NativeComponent& box) {
    try {
        return box.call("ratingConditionsMet").toBoolean();
    } catch (const std::exception&) {
        return false;
    }
}

// A failure is only logged: counting an event must not stop the advert or command that caused it.
void incrementRateEvents(NativeComponent& box) {
    try {
        box.call("incrementEventCount");
    } catch (const std::exception& e) {
        textDebug(std::string("rate box: ") + e.what());
    }
}

// Any service but "lootsie" is left untouched. The cast is checked as well, because the name alone
// does not prove the type.
void toggleLootsieTimer(const std::shared_ptr<IGameServicesAPI>& service, bool on) {
    if (!service || service->getName() != "lootsie") return;
    if (auto lootsie = std::dynamic_pointer_cast<gameservices::LootsieService>(service)) lootsie->toggleTimer(on);
}

}  // namespace

// Command names are compared one by one, and a name that matches no branch falls through without
// an error. Every command that gets to the end is dispatched on signaller by name only, without
// gameId or args, so a branch must neither return early nor let an exception out if listeners are
// to hear of it. The log member is a std::function and throws when empty, so it needs a target
// before commands arrive.
void GameWrapper::onGameApiEvent(const std::string& command, const std::string& gameId, const rt::Args& args) {
    auto logText = [&](const std::string& t) {
        textDebug("Log From API:" + t);
        log("API log:" + t, 0);
    };
    if (command == "customCommand") {
        std::string custom = text(args, 0);
        rt::logDebug("GameWrapper", "Custom Command:" + custom);
        logText(custom);
        // The text must match exactly; any other custom text is logged and goes no further than
        // the signal for "customCommand".
        if (custom == "show3rdpartyad") {
            showAdvertisement("gameEndScreen");
        } else if (custom == "incrementRateBox") {
            if (auto box = rateBox(); box && rateBoxSupported(*box)) incrementRateEvents(*box);
        }
    } else if (command == CMD_LOG) {
        logText(text(args, 0));
    } else if (command == CMD_CHANGE_PROFILE) {
        log("onChangeProfile function", 0);
    } else if (command == CMD_SHOW_LEADERBOARD) {
        log("Show leaderboard command received for stat: " + text(args, 0), 0);
        if (gameServicesAPI) gameServicesAPI->displayScoreboard(text(args, 0));
    } else if (command == CMD_OPEN_APP_PURCHASE_PAGE) {
        log(text(args, 0), 0);
        onOpenAppPurchasePage(text(args, 0));
    } else if (command == CMD_SHOW_AD) {
        showInGameAd(args.size() > 0 ? args[0].toInt() : 0, args.size() > 1 ? args[1].toInt() : 0);
    } else if (command == CMD_REMOVE_AD) {
        removeInGameAd();
    } else if (command == CMD_SHOW_NEXT_AD) {
        if (inGameAd) inGameAd->showNextAd();
    } else if (command == CMD_RECEIVE_STAT) {
        // The stat type is the fourth argument, index 3; the third is not logged. Missing ones
        // show as empty text.
        log("Stat Received, Name:" + text(args, 0) + " value:" + text(args, 1) + " statType:" + text(args, 3), 0);
    } else if (command == CMD_PAUSE_GAME) {
        toggleLootsieTimer(gameServicesAPI, false);
        // The game's own request is answered with the container's pausing message, sent after the
        // timer has been switched off. Resuming mirrors this with the timer switched on first.
        notifyGame(CONTAINER_GAME_PAUSING);
    } else if (command == CMD_RESUME_GAME) {
        toggleLootsieTimer(gameServicesAPI, true);
        notifyGame(CONTAINER_GAME_RESUMED);
    } else if (command == CMD_GAME_READY) {
        textDebug("Game ready:" + gameId);
        // In multi-game mode the picked game's play time starts here (nothing otherwise).
        try {
            apis::ZKGameDataAPI::comboGameLoaded(gameId);
        } catch (const std::exception& e) {
            textDebug(std::string("statistic not sent: ") + e.what());
        }
    } else if (command == CMD_QUIT_GAME) {
        // The exception is caught here so that the log entry and the dispatch at the end still
        // happen when the statistic fails.
        try {
            apis::ZKGameDataAPI::unloadComboGame();
        } catch (const std::exception& e) {
            textDebug(std::string("statistic not sent: ") + e.what());
        }
        log("Game Quit.", 0);
    }
    // "zkUnlockAchievement", "zkGetInstalledApps", "zkRequestShowMoreGames",
    // "zkSetFrameRate" and "zkSetStageQuality" have nothing to do here.
    signaller.dispatch(command);
}

void GameWrapper::showInGameAd(int x, int y) {
    auto wrapper = ZKGameWrapper::instance();
    if (wrapper && wrapper->show3rdPartyWithInternal) {
        double now = rt::Runtime::current().now();
        // lastAdShown starts at -50000, so a first request at time 0 passes (0 > -5000). After an
        // advert at 10000 the next needs a time above 55000: 55000 itself is refused and 55001
        // passes.
        if (now > lastAdShown + 45000) {
            showAdvertisement("synced with internall 300x250");
            // The time is taken whatever showAdvertisement did, so a desktop message or a rate
            // prompt in place of the advert also starts the 45 seconds.
            lastAdShown = now;
        } else {
            textDebug("Ad already shown within the last 45 seconds.");
        }
    }
    // The old banner has to be shut down before the pointer is overwritten; assigning alone would
    // drop it without the shutdownAd call.
    removeInGameAd();
    inGameAd = std::make_shared<adservices::InGameAd>(stage(), context_, ALSettings::applicationId());
    inGameAd->log = log;
    textDebug("showing ad");
    // The game gives its point relative to its own module, so the loader's position is added, or 0
    // without a loader. floor(v + 0.5) rounds halves upwards, for negatives too: 10.5 becomes 11
    // and -10.5 becomes -10. With x = 20 and an offset of 10.5 the banner goes to 31.
    double offsetX = gameLoader ? gameLoader->x() : 0, offsetY = gameLoader ? gameLoader->y() : 0;
    inGameAd->loadAndShowAd(x + static_cast<int>(std::floor(offsetX + 0.5)),
                            y + static_cast<int>(std::floor(offsetY + 0.5)));
}

void GameWrapper::removeInGameAd() {
    // Having no banner is normal here: showInGameAd calls this before each new one, and a repeated
    // remove command does nothing.
    if (!inGameAd) return;
    inGameAd->shutdownAd();
    inGameAd.reset();
}

void GameWrapper::onOpenAppPurchasePage(const std::string& packageId) {
    log("open app purchase with:" + packageId, 0);
    textDebug("open app purchase with:" + packageId);
    if (!context_) return;
    if (!context_->useMoreGames) {
        if (appController_) appController_->showMoreGames();
        return;
    }
    // Relies on the null check of context_ above. Without a urlHandler the link is dropped
    // silently.
    auto open = [this](const std::string& link) {
        if (context_->urlHandler) context_->urlHandler->handleURL(urlHandlers::SimpleURL::parseString(link));
    };
    // A known direct link is preferred and ends the call. The statistic is sent before the link
    // opens, and its failure is caught so that the page still opens.
    if (auto link = context_->findDirectLink(packageId)) {
        try {
            apis::ZKGameDataAPI::logStat(7, packageId);
        } catch (const std::exception& e) {
            textDebug(std::string("statistic not sent: ") + e.what());
        }
        textDebug("uri:" + *link);
        open(*link);
        return;
    }
    std::string message = "Unable to determine link URL when trying to open app purchase page for: " + packageId;
    log(message, 0);
    textDebug(message);
    // "NA" as the default link switches the fallback off, leaving just the logged message.
    if (context_->defaultDirectLink == "NA") return;
    std::string id = packageId;
    // Only the first letter decides: "com.example.game" becomes "air.com.example.game", while an
    // id that already starts with "air." is kept. The empty check protects id[0]; an empty id
    // leads to the default link with nothing after it.
    if (!id.empty() && id[0] == 'c') {
        textDebug("Adding air.");
        id = "air." + id;
    }
    textDebug("Trying the default:" + context_->defaultDirectLink + id);
    open(AppContext::appendReferrer(context_->defaultDirectLink + id));
}

void GameWrapper::showTestingMessage(const std::string& message) { TestingMessages::show(message); }

// The second parameter is accepted for callers by name but not used. The desktop check comes
// first, so neither the rate box nor the advert manager is touched there.
void GameWrapper::showAdvertisement(const std::string& location, const std::string&) {
    textDebug("show advertisement:" + location);
    log("Calling show advertisment with location: " + location, 0);
    if (isDesktop()) {
        showTestingMessage("Full screen ad called with location:\n" + location +
                           "\n\nThe actual ad system used will change over time. We monitor and adjust to run "
                           "the best performing networks.");
        return;
    }
    if (auto box = rateBox()) {
        textDebug("incrementing rate box");
        // The state is read before counting so that the change can be seen. Only the event that
        // turns the conditions from unmet to met gives up its advert; if they were met already,
        // before is true and the advert is shown as usual.
        bool before = rateConditionsMet(*box);
        if (rateBoxSupported(*box)) incrementRateEvents(*box);
        if (!before && rateConditionsMet(*box)) return;  // this moment belongs to the rate prompt
    }
    adservices::IntersitialAdManager::showAd(location);
}

void GameWrapper::reportGameState(const std::string& state) {
    // Stored before anything is told, so code reached from the calls below already sees the new
    // state through lastGameState().
    lastGameState_ = state;
    log("Game state is:" + state, 0);
    textDebug("Game state is:" + state);
    // The setting must be exactly "true"; an absent one or "True" shows nothing.
    if (state == "main_menu" && GameConfig::get("showAdOnMainMenu") == "true") showAdvertisement("main_menu_auto_ad");
    // "game_end" reaches the advert manager twice: here through gameEnd and then, like every
    // state, through receiveGameState.
    if (state == "game_end") adservices::IntersitialAdManager::gameEnd();
    adservices::IntersitialAdManager::receiveGameState(state);
    overlays::OverlayManager::checkOverlaysWithGameLocation(state);
    textDebug("Checking Quicklaunch Manager");
    QuickLaunchManager::checkOverlaysWithGameLocation(state);
    // The game service hears of the state last, so an exception from any step above keeps it from
    // being told.
    if (gameServicesAPI) {
        textDebug("Passing the game state to GameServices of:" + gameServicesAPI->getName());
        gameServicesAPI->receiveGameState(state);
    }
}

bool GameWrapper::isPackageInstalled(const std::string& id) {
    textDebug("Looking for package:" + id);
    if (checkForPackages) {
        // Cleared before the query, so a failed or empty answer is kept and not asked for again
        // until someone sets the public flag back to true.
        checkForPackages = false;
        try {
            // No answer at all is treated as an empty list, which brings the internal ids into
            // play below.
            installedPackages_ = calvex::wrappertools::WrapperTools::getInstalledPackageIDs().value_or(
                std::vector<std::string>{});
            auto has = [this](const std::string& p) {
                return std::find(installedPackages_.begin(), installedPackages_.end(), p) != installedPackages_.end();
            };
            // The two spellings count as one app: a device that lists the first also answers to
            // the second.
            if (has("air.com.brindlecove.cheerfullpug")) installedPackages_.push_back("air.com.brindlecove.cheerfulpug");
            if (installedPackages_.empty()) textDebug("error getting package");
        } catch (const std::exception&) {
            installedPackages_.clear();
            textDebug("error getting package");
        }
    }
    // Ids from addFakePackageId count only while the installed list is empty; one real entry hides
    // them all.
    const auto& list = installedPackages_.empty() ? internalPackageIds_ : installedPackages_;
    // The prefix works one way: asking for "com.a.b" also finds "air.com.a.b", but asking for
    // "air.com.a.b" does not find "com.a.b".
    bool found = std::find(list.begin(), list.end(), id) != list.end() ||
                 std::find(list.begin(), list.end(), "air." + id) != list.end();
    textDebug(found ? "found it" : "not found");
    return found;
}

std::optional<std::string> GameWrapper::getConfigVariable(const std::string& name) const { return GameConfig::get(name); }

void GameWrapper::displayScoreboard(const std::string& id) {
    log("DisplayScoreboard: " + id, 0);
    textDebug("DisplayScoreboard: " + id);
    if (isDesktop()) {
        showTestingMessage("Display Leaderboard with id:\n" + id +
                           "\n\nThe actual leaderboard system used will vary by environment.");
        return;
    }
    // Off the desktop and without a service, the request ends with the log entries and the caller
    // is not told.
    if (gameServicesAPI) gameServicesAPI->displayScoreboard(id);
}

void GameWrapper::submitScore(const std::string& board, double score, const std::string& extra) {
    // The text form serves the logs and the testing message; the service gets the number itself.
    std::string scoreText = rt::Value(score).toString();
    log("Submit score:" + scoreText + " leaderboard:" + board, 0);
    textDebug("Submit score:" + scoreText + " leaderboard:" + board);
    if (isDesktop()) {
        showTestingMessage("Submitting score of:" + scoreText + "\n with leaderboard id:" + board +
                           "\n\n If you want to display a leaderboard you must call displayScoreboard");
        return;
    }
    if (gameServicesAPI) gameServicesAPI->submitScore(board, score, extra);
}

void GameWrapper::grantAchievement(const std::string& rawId) {
    std::string id;
    // Drops whitespace anywhere in the id, not just at the ends: " level 1" becomes "level1". The
    // unsigned char matters because isspace is undefined for negative char values.
    for (unsigned char c : rawId)
        if (!std::isspace(c)) id += static_cast<char>(c);
    log("achievement granted:" + id, 0);
    textDebug("achievement granted:" + id);
    if (isDesktop()) {
        showTestingMessage("Achievement granted with id:\n" + id +
                           "\n\nThe actual achievement system used will vary by environment.");
        return;
    }
    if (gameServicesAPI) gameServicesAPI->grantAchievement(id);
}

// A failed lookup gives "Unknown" instead of an exception, so coinsInit goes on to sign in under
// that text.
std::string GameWrapper::getDeviceId() const {
    try {
        return kmr::kudi::KUDI::getKUDI();
    } catch (const std::exception&) {
        return "Unknown";
    }
}

void GameWrapper::coinsInit(const std::string& appId, int gameId) {
    apis::ZKCoinsAPI::getCurrencySchemas();
    apis::ZKCoinsAPI::loginFromDevice(getDeviceId(), gameId);
    // The handler keeps its own copy of appId and no pointer to the host, so it does not depend on
    // the host's lifetime. It is a static member, so a later coinsInit replaces it.
    apis::ZKCoinsAPI::onAuth = [appId](const rt::Value&) { apis::ZKCoinsAPI::grantAppInstall(appId); };
    coinsAppId_ = appId;
    coinsGameId_ = gameId;
}

namespace {

/// A game's callback for the coin client; none when the game passed no function.
apis::ZKCoinsAPI::Callback coinsCallback(const rt::Value& fn) {
    // Null or any other non-function becomes an empty callback rather than one that would try to
    // call it.
    if (!fn.isFunction()) return {};
    return [fn](const rt::Value& reply) { fn.call({reply}); };
}

}  // namespace

// The table is built on the first call and then shared by all hosts. Its lambdas capture nothing
// and get their host as the argument, so no entry is tied to one instance. The names are what the
// game calls, so renaming one breaks its callers. Entries with an empty body keep a name callable
// while doing nothing.
const rt::BindingTable& GameWrapper::bindings() {
    using H = GameWrapper;
    using A = const rt::Args&;
    // The game leaves texts out as null: those read as "".
    static const rt::BindingTable table =
        rt::Bindings<GameWrapper>()
            .textOfNothingIsEmpty()
            .operation("isPackageInstalled", &H::isPackageInstalled)
            .operation("usingGameServices", [](H& h) { return h.gameServicesAPI != nullptr; })
            .operation("getGameServicesName",
                       [](H& h) { return h.gameServicesAPI ? h.gameServicesAPI->getName() : std::string("none"); })
            .operation("displayScoreboard", &H::displayScoreboard)
            .operation("hideScoreboard",
                       [](H& h) {
                           if (h.gameServicesAPI) h.gameServicesAPI->hideScoreboard();
                       })
            .operation("submitScore", &H::submitScore)
            .operation("showAchievements",
                       [](H& h) {
                           if (h.gameServicesAPI) h.gameServicesAPI->displayAchievements();
                       })
            .operation("grantAchievement", &H::grantAchievement)
            .operation("hasAchievement",
                       [](H& h, const std::string& id) {
                           // Without a service no achievement counts as held.
                           return h.gameServicesAPI ? h.gameServicesAPI->hasAchievement(id) : false;
                       })
            .operation("showAdvertisement", &H::showAdvertisement)
            .operation("chartBoostShowInterstitial",
                       [](H& h, const std::string& location) { h.showAdvertisement(location); })
            .operation("initChartBoost", [] {})
            .operation("chartBoostShowMoreApps", [] {})
            .operation("getConfigVariable", &H::getConfigVariable)
            .operation("getFilePath", &FileStorage::getFilePath)
            .operation("reportGameState", &H::reportGameState)
            .operation("requestRewardedVideo",
                       [](H& h) {
                           // Desktop uses a pretend game location to bring up the test overlay. It
                           // goes straight to the overlay manager, so lastGameState_ and the other
                           // listeners of reportGameState are not affected.
                           if (h.isDesktop())
                               overlays::OverlayManager::checkOverlaysWithGameLocation("rewardedVideoTesting");
                           else
                               adservices::IntersitialAdManager::requestRewardedVideo();
                       })
            .operation("isRewardedVideoAvailable",
                       [](H& h) { return h.isDesktop() || adservices::IntersitialAdManager::isRewardedVideoAvailable(); })
            .operation("initPocketChange", [] {})
            .operation("showRewardScreen", [] {})
            .operation("showShopScreen", [] {})
            .operation("showMorePocketChangeGames",
                       [](H& h) {
                           if (h.appController_)
                               h.appController_->showMoreGames(
                                   "", ALSettings::getSetting(kRewardsMoreGamesHostSetting).value_or(""));
                       })
            .operation("gamedataLogStat",
                       [](H& h, int statId, const std::string& extra, const rt::Value& ok, const rt::Value& fail) {
                           // Both callbacks go through guardCallback because the answer may come
                           // after the game has been shut down, when its functions must no longer
                           // be called.
                           apis::ZKGameDataAPI::logStat(statId, extra, h.guardCallback(ok), h.guardCallback(fail));
                       })
            .operation("gamedataSubscribeEmail",
                       [](H& h, const std::string& email, const std::string& name, const rt::Value& ok,
                          const rt::Value& fail) {
                           apis::ZKGameDataAPI::subscribe(email, name, h.guardCallback(ok), h.guardCallback(fail));
                       })
            .operation("coinsInit", &H::coinsInit)
            .operation("coinsGetLoggedIn", [] { return apis::ZKCoinsAPI::loggedIn; })
            .operation("coinsGetUsername",
                       [] { return apis::ZKCoinsAPI::loggedIn ? apis::ZKCoinsAPI::username : std::string("Guest"); })
            .operation("coinsGrant",
                       [](H& h, const std::string& currency, int amount, const std::string& reason,
                          const std::string& extra, const rt::Value& ok, const rt::Value& fail) {
                           // The guard goes on the inside and the conversion to the coin client's
                           // type on the outside, so the hosted check still runs when the reply
                           // arrives.
                           apis::ZKCoinsAPI::grantCurrency(currency, amount, reason, extra,
                                                           coinsCallback(h.guardCallback(ok)),
                                                           coinsCallback(h.guardCallback(fail)));
                       })
            .operation("coinsSpend",
                       [](H& h, const std::string& currency, int amount, const std::string& reason,
                          const std::string& extra, const rt::Value& ok, const rt::Value& fail) {
                           apis::ZKCoinsAPI::spendCurrency(currency, amount, reason, extra,
                                                           coinsCallback(h.guardCallback(ok)),
                                                           coinsCallback(h.guardCallback(fail)));
                       })
            .operation("getDeviceId", &H::getDeviceId)
            .operation("loadGame", [](H& h, A a) { h.loadGame(a.empty() ? std::string(GAME_URL) : text(a, 0)); })
            .operation("notifyGame", &H::notifyGame)
            .operation("shutdownGame", &H::shutdownGame)
            .operation("onOpenAppPurchasePage", &H::onOpenAppPurchasePage)
            .operation("sendPlatformToGame", [](H& h) { h.sendPlatformToGame(h.context_); })
            .operation("addFakePackageId", &H::addFakePackageId)
            .table();
    return table;
}

}  // namespace brindlecove::zkgamewrapper
