/*
 * Takes a game from its address to the screen and off again. An optional splash, ended by a timer
 * or a load error, leads to loadAndShowGame; the loader's completion then runs onGameLoaded, which
 * gives the game's client class a bridge, configures it, does the handshake and makes the game
 * visible. The bridge, the event receiver and guarded callbacks hold only weak references to
 * `session_`, so resetting it in shutdownGame cuts them all off together. Objects that may still
 * be in use further up the call stack go through retire, which frees them later from the runtime's
 * loop.
 */
#include "zkgamewrapper/GameWrapper.h"

#include <cmath>

#include "ZKGameWrapper.h"
#include "apis/ZKGameDataAPI.h"
#include "rt/core/Error.h"
#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/core/Value.h"
#include "rt/display/Shape.h"
#include "rt/display/Stage.h"
#include "rt/module/UncaughtErrorEvent.h"
#include "rt/text/TextField.h"
#include "rt/text/TextFormat.h"
#include "ui/FailureNotice.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/GameConfig.h"
#include "zkgamewrapper/PlatformType.h"
#include "zkgamewrapper/adservices/InGameAd.h"

namespace brindlecove::zkgamewrapper {

namespace {

void textDebug(const std::string& message) { DebugLog::textDebug(message); }

/// What the game reaches as `wrapperAPI`: the host's table, for as long as one hand-over lasts.
/// A call arriving after the game was shut down is dropped with a log line.
class HostBridge : public rt::Object {
public:
    // Both references are weak, so a game that holds on to the bridge keeps neither the host nor
    // its session alive. Each operation captures a pointer into the bindings table, which must
    // therefore outlive the bridge.
    HostBridge(std::weak_ptr<GameWrapper> host, std::weak_ptr<bool> session) : rt::Object(true) {
        for (const auto& [name, operation] : GameWrapper::bindings().operations) {
            defineOperation(name, [host, session, name, call = &operation](const rt::Args& args) -> rt::Value {
                auto h = host.lock();
                if (!h || session.expired()) {
                    rt::logInfo("GameWrapper", "dropped a call of \"" + name + "\" from a game that is no longer hosted");
                    return {};
                }
                return (*call)(*h, args);
            });
        }
    }
    std::string className() const override { return "GameWrapper"; }
};

}  // namespace

GameWrapper::GameWrapper(std::shared_ptr<rt::Stage> stage, rt::Rectangle screenRect, AppContext::Ptr context,
                         AppController* appController)
    : rt::Object(true),
      stage_(stage),
      screenRect_(screenRect),
      context_(std::move(context)),
      appController_(appController) {
    log = [](const std::string& text, int level) {
        // 1 marks input that was refused and passed over: it shows where warnings do.
        auto at = level >= 2 ? rt::LogLevel::Error : level == 1 ? rt::LogLevel::Warning : rt::LogLevel::Debug;
        rt::log(at, "GameWrapper", text);
    };
    bind(bindings());
    internalPackageIds_.push_back("empty");
    textDebug("Game Wrapper Created.");
}

// The timer must not outlive the host. The runtime may already have ended by now, hence
// currentOrNull and the check.
GameWrapper::~GameWrapper() {
    if (timeOutReference_)
        if (auto* runtime = rt::Runtime::currentOrNull()) runtime->clearTimeout(timeOutReference_);
}

// Gives 0, black, when `bgc` is not set. The value is not limited to 24 bits here;
// loadAndShowSplash masks it.
uint32_t GameWrapper::splashBackgroundColor() {
    auto bgc = ALSettings::getSetting("bgc");
    if (!bgc) return 0;
    return rt::Value(rt::parseIntLoose(*bgc)).toUint();
}

// Decides by stage size alone unless `stg` is one of two values that ask for neither centring nor
// scaling. Centring applies to stages 1024 wide and 580 to 600 high, or 600 wide and 1004 to 1024
// high; other sizes get exact fit. A 1024x580 design on a 1024x600 stage gets x = 0 and y = 10, or
// y = 20 when `aln` is "top", which puts the whole surplus above the game.
GameWrapper::Placement GameWrapper::placementFor(int stageWidth, int stageHeight, int designWidth, int designHeight,
                                                 const std::optional<std::string>& stg,
                                                 const std::optional<std::string>& aln) {
    Placement p;
    if (stg == "noScaleBottomAlign" || stg == "noScaleForced") return p;
    bool landscape = stageWidth == 1024 && stageHeight >= 580 && stageHeight <= 600;
    bool portrait = stageWidth == 600 && stageHeight >= 1004 && stageHeight <= 1024;
    if (!landscape && !portrait) {
        p.exactFit = true;
        return p;
    }
    p.centred = true;
    p.x = (stageWidth - designWidth) / 2.0;
    p.y = aln == "top" ? stageHeight - designHeight : (stageHeight - designHeight) / 2.0;
    return p;
}

std::shared_ptr<rt::DisplayObject> GameWrapper::splashObject() const { return splash_; }

bool GameWrapper::isDesktop() const { return context_ && context_->platform == PlatformType::DESKTOP; }

void GameWrapper::loadGame(const std::string& url) {
    textDebug("Loading game:" + url);
    // Kept in a member because the splash path returns here and needs the address only when
    // onSplashComplete runs.
    gameURL = url;
    if (context_ && context_->skipSplash) {
        loadAndShowGame(gameURL);
    } else {
        loadAndShowSplash();
    }
}

void GameWrapper::loadAndShowSplash() {
    auto stage = this->stage();
    if (!stage) return;
    showingSplash = true;
    log("Init Container.", 0);
    auto bg = std::make_shared<rt::Shape>();
    bg->graphics().beginFill(splashBackgroundColor() & 0xFFFFFF, 1.0);
    bg->graphics().drawRect(0, 0, stage->stageWidth(), stage->stageHeight());
    bg->graphics().endFill();
    splashBg_ = bg;
    stage->addChild(bg);
    splash_ = std::make_shared<rt::Loader>();
    stage->addChild(splash_);
    auto info = splash_->info();
    // Listeners are attached before load is called, so an event raised during the call is not
    // missed.
    rt::listen(*info, rt::Event::COMPLETE, this, "onSplashLoaded",
               [](GameWrapper& self, rt::Event&) { self.onSplashLoaded(); });
    // The splash is no reason to wait: without it the game loads at once.
    auto failed = [](GameWrapper& self, rt::Event& e) {
        // removeSplash clears this flag, so an error that arrives after the splash has ended
        // cannot start the game load a second time.
        if (!self.showingSplash) return;
        auto* error = dynamic_cast<rt::ErrorEvent*>(&e);
        textDebug(std::string(TAG) + "splash not shown: " + (error ? error->text : e.type()));
        self.onSplashComplete();
    };
    rt::listen(*info, rt::ErrorEvent::IO_ERROR, this, "onSplashError", failed);
    rt::listen(*info, rt::ErrorEvent::SECURITY_ERROR, this, "onSplashRefused", failed);
    splash_->load(SPLASH_URL);
}

void GameWrapper::onSplashLoaded() {
    auto stage = this->stage();
    if (!stage || !splash_) return;
    // The splash's display time is counted from here, once it has loaded, not from the start of
    // its loading.
    timeOutReference_ = rt::Runtime::current().setTimeout(rt::bound(this,
                                                                     [](GameWrapper& self) {
                                                                         // Zeroed first because the timer has already fired;
                                                                         // removeSplash would otherwise try to clear it.
                                                                         self.timeOutReference_ = 0;
                                                                         self.onSplashComplete();
                                                                     }),
                                                          SPLASH_DURATION);
    auto info = splash_->info();
    // Centres the splash by its loaded size: 800 wide on a 1024 wide stage gives x = 112.
    splash_->setX(stage->stageWidth() / 2.0 - info->width() / 2.0);
    splash_->setY(stage->stageHeight() / 2.0 - info->height() / 2.0);
}

// Each part is checked and reset on its own, so this works at any stage of the splash and a
// repeated call does nothing more. Clearing the timer matters when shutdownGame calls it: a timer
// left running would go on to load the game.
void GameWrapper::removeSplash() {
    if (splash_) {
        try {
            splash_->unload();
        } catch (const std::exception&) {
            textDebug("unable to shut down the splash");
        }
        splash_->removeFromParent();
        splash_.reset();
    }
    if (splashBg_) {
        splashBg_->removeFromParent();
        splashBg_.reset();
    }
    if (timeOutReference_) {
        rt::Runtime::current().clearTimeout(timeOutReference_);
        timeOutReference_ = 0;
    }
    showingSplash = false;
}

void GameWrapper::onSplashComplete() {
    textDebug(std::string(TAG) + "onSplashComplete::");
    // Removing the splash inside its own loader's event would free it while it dispatches.
    if (splash_) retire(splash_);
    removeSplash();
    loadAndShowGame(gameURL);
}

// Prepares a fresh loader, places it on the stage and starts loading; the rest happens in
// onGameLoaded or onGameLoadError. Any failure notice from an earlier attempt is taken down first,
// which also lets showFailure put up a new one.
void GameWrapper::loadAndShowGame(const std::string& url) {
    auto stage = this->stage();
    if (!stage) return;
    log("Load game...", 0);
    loadFailed_ = false;
    if (failureText_) {
        failureText_->removeFromParent();
        failureText_.reset();
    }
    gameLoader = std::make_shared<LocalLoader>();
    auto stg = ALSettings::getSetting("stg");
    auto design = WrapperState::originalScreenRect.value_or(screenRect_);
    auto place = placementFor(stage->stageWidth(), stage->stageHeight(), static_cast<int>(design.width),
                              static_cast<int>(design.height), stg, ALSettings::getSetting("aln"));
    // A placement that is neither centred nor exact fit leaves the loader's position and the
    // stage's scale mode untouched.
    if (place.centred) {
        gameLoader->setX(place.x);
        gameLoader->setY(place.y);
        if (context_) context_->yOffset = static_cast<int>(place.y);
        textDebug("Y offset to center content:" + rt::Value(place.y).toString());
    } else if (place.exactFit) {
        // The flag records the choice beyond this call: onGameLoaded reads it and sets the scale
        // mode again.
        if (auto wrapper = ZKGameWrapper::instance()) wrapper->useExactScale = true;
        stage->setScaleMode(rt::StageScaleMode::ExactFit);
    }
    auto info = gameLoader->info();
    rt::listen(*info, rt::Event::COMPLETE, this, "onGameLoaded",
               [](GameWrapper& self, rt::Event&) { self.onGameLoaded(); });
    // A refused module (a security error) is as much a failed load as a missing one.
    auto failed = [](GameWrapper& self, rt::Event& e) {
        auto* error = dynamic_cast<rt::ErrorEvent*>(&e);
        self.onGameLoadError(error ? error->text : e.type());
    };
    rt::listen(*info, rt::ErrorEvent::IO_ERROR, this, "onGameLoadError", failed);
    rt::listen(*info, rt::ErrorEvent::SECURITY_ERROR, this, "onGameLoadRefused", failed);
    // Index 0 puts the game beneath whatever the stage already shows. It stays hidden until
    // onGameLoaded has finished the handshake, so the player does not see it half set up.
    stage->addChildAt(gameLoader, 0);
    gameLoader->setVisible(false);
    textDebug("begin loading '" + url + "'");
    rt::LoaderContext loading;
    if (context_ && context_->platform == PlatformType::IOS) {
        textDebug("iOS platform");
        // The wrapper's own classes: on this runtime a domain of the system's, kept for the run.
        static rt::DomainPtr wrapperDomain = rt::ApplicationDomain::create();
        loading.applicationDomain = wrapperDomain;
    } else {
        // Outside iOS each load gets a new domain under the system's, where iOS loads share the
        // single static one.
        loading.applicationDomain = rt::ApplicationDomain::create(rt::ApplicationDomain::system());
    }
    gameLoader->load(url, loading);
    rt::listen(*info->uncaughtErrorEvents(), rt::UncaughtErrorEvent::UNCAUGHT_ERROR, this, "onGameError",
               [](GameWrapper& self, rt::Event& e) {
                   auto* error = dynamic_cast<rt::UncaughtErrorEvent*>(&e);
                   if (!error) return;
                   std::string line = "Uncaught error " + std::to_string(error->errorID) + ": " + error->text;
                   textDebug(line);
                   textDebug(error->stackTrace);
                   self.log(line, 0);
                   self.log(error->stackTrace, 2);
               });
}

void GameWrapper::onGameLoadError(const std::string& text) {
    log("[ERROR] could not load game:" + text, 2);
    showFailure(text);
}

// Reached both from loader errors and from a module without the API class. Each failure is logged,
// but the notice is shown once: while `failureText_` is set, later calls return before adding
// another.
void GameWrapper::showFailure(const std::string& why) {
    loadFailed_ = true;
    rt::logError("GameWrapper", "the game could not be started: " + why);
    auto stage = this->stage();
    if (!stage || failureText_) return;
    // The player is told, in place of an empty screen.
    failureText_ = ui::showFailureNotice(
        *stage, "Sorry, the game could not be started.\n\nPlease install the application again.");
}

// Runs when the loader reports completion. The order counts: platform data and the bridge are set
// on the client class first, then the proxy is made, then the configuration is written, and only
// then is the game told that the host is ready, so it finds everything in place.
void GameWrapper::onGameLoaded() {
    auto stage = this->stage();
    if (!stage || !gameLoader) return;
    textDebug("Game Loaded successfully.");
    auto info = gameLoader->info();
    // A rate of zero or less leaves the stage's own frame rate as it is.
    if (info->frameRate() > 0) stage->setFrameRate(info->frameRate());
    auto domain = gameLoader->applicationDomain();
    auto apiClass = domain ? domain->getDefinition(API_CLASS) : nullptr;
    if (!apiClass) {
        log(std::string("[ERROR] the game has no ") + API_CLASS, 2);
        showFailure(std::string("the module holds no class ") + API_CLASS);
        return;
    }
    auto platformName = context_ ? context_->getPlatformName() : std::string();
    // A client class that rejects these properties is logged and hosting goes on; the same holds
    // for `wrapperAPI` below.
    try {
        apiClass->set("platform", platformName);
        apiClass->set("playerName", "Guest");
    } catch (const rt::Error& e) {
        log(std::string("[ERROR] the game's client class refused the host's data: ") + e.what(), 2);
    }
    // A new token for each hosted game. Replacing the old one expires it, so a bridge or callback
    // left from an earlier game stays cut off even while another game is running. It must exist
    // before the bridge, which captures it.
    session_ = std::make_shared<bool>(true);
    bridge_ = std::make_shared<HostBridge>(std::static_pointer_cast<GameWrapper>(shared_from_this()), session_);
    try {
        apiClass->set("wrapperAPI", rt::Value(bridge_));
    } catch (const rt::Error&) {
        log("Outdated Client API used", 0);
    }
    // The session is this host's own: while it lasts, the host does too.
    std::weak_ptr<bool> session = session_;
    std::function<void(const std::string&, const rt::Args&)> onEvent =
        rt::bound(this, [](GameWrapper& self, const std::string& command, const rt::Args& args) {
        rt::Args list;
        // The game sends command, text and list, in that order. A missing text becomes "" and a
        // missing or non-list third argument becomes an empty list.
        if (args.size() > 2 && args[2].isList()) list = *args[2].asList();
        self.onGameApiEvent(command, args.size() > 1 ? args[1].toString() : "", list);
    });
    auto receiver = rt::Value::function(
        [onEvent, session](const rt::Args& args) -> rt::Value {
            std::string command = args.size() > 0 ? args[0].toString() : "";
            // Tested before onEvent is touched, since that is bound to the host and the host is
            // only sure to exist while the session lasts.
            if (session.expired()) {
                rt::logInfo("GameWrapper", "dropped the command \"" + command + "\" of a game that is no longer hosted");
                return {};
            }
            onEvent(command, args);
            return {};
        },
        "onGameApiEvent");
    apiProxy = std::make_shared<ApiProxy>(apiClass, receiver);

    try {
        auto config = apiClass->get("config").asObject();
        // A null config is turned into an exception so that it takes the same path as a failed
        // read: the catch logs it and the game continues without these settings.
        if (!config) throw rt::Error("no config");
        bool quit = true, more = true, leaderboard = false;
        // Only the exact text changes a default. A missing variable, or "False", leaves the quit
        // button on, and the leaderboard button needs exactly "true".
        if (GameConfig::get("showQuitButtons") == "false") quit = false;
        if (GameConfig::get("showMoreGamesButtons") == "false") more = false;
        if (GameConfig::get("showLeaderboardButtons") == "true") leaderboard = true;
        config->set("showQuitButtons", quit);
        config->set("showMoreGamesButtons", more);
        config->set("showLeaderboardButtons", leaderboard);
    } catch (const std::exception&) {
        log("This game is not using API v.2 or newer.  Configuration variables are not supported.", 0);
        log("You may also get this error if you are not calling ZKGAmeAPI.create within your games constructor class.", 0);
        log("Please see documentation for example.", 0);
        textDebug("This game is not using API v.02 or newer.  Configuration variables are not supported.");
        textDebug("You may also get this error if you are not calling ZKGAmeAPI.create within your games "
                  "constructor class. Please see documentation for example.");
    }

    auto proxy = apiProxy;  // the game may shut itself down inside the handshake
    // A game without this operation is not given the handshake, but is still shown.
    if (!apiClass->hasOperation("__containerReady")) {
        log(std::string("[ERROR] the game's client class cannot be told that the host is ready"), 2);
    } else {
        proxy->tellGameAPIReady();
    }
    // If the game shut itself down during the handshake, `apiProxy` is now empty and `gameLoader`
    // is gone too, so going on would dereference null. The comparison also catches a different
    // game having taken its place.
    if (apiProxy != proxy) return;
    sendPlatformToGame(context_);
    gameLoader->setVisible(true);
    try {
        // A statistic that cannot be sent must not stop the game from starting, so the failure is
        // only written to the debug log.
        apis::ZKGameDataAPI::logStat(8);
    } catch (const std::exception& e) {
        textDebug(std::string("statistic not sent: ") + e.what());
    }
    auto wrapper = ZKGameWrapper::instance();
    if (wrapper && wrapper->showGameStartAd) showAdvertisement("gameStart");
    if (wrapper && wrapper->useExactScale) stage->setScaleMode(rt::StageScaleMode::ExactFit);
    if (wrapper) {
        wrapper->displayWidth = stage->stageWidth();
        wrapper->displayHeight = stage->stageHeight();
    }
    textDebug("Width at game loaded:" + std::to_string(stage->stageWidth()));
    textDebug("Height at game loaded:" + std::to_string(stage->stageHeight()));
}

// Throws before changing anything when no game is connected. The property is set before the
// command goes out, so the game's handler already reads the new platform name. A null context is
// accepted and gives an empty name.
void GameWrapper::sendPlatformToGame(AppContext::Ptr context) {
    if (!apiProxy) throw rt::Error("apiProxy is null");
    context_ = std::move(context);
    apiProxy->apiClass->set("platform", context_ ? context_->getPlatformName() : std::string());
    notifyGame(CMD_SET_PLATFORM);
}

void GameWrapper::notifyGame(const std::string& name) {
    // With no game connected the notice is dropped silently, unlike sendPlatformToGame, which
    // throws.
    if (!apiProxy) return;
    auto proxy = apiProxy;  // the game's handler may shut the game down
    proxy->notifyGame(name);
}

// Takes ownership of an object of any type and holds it until the runtime's loop runs the cleanup.
// However many objects are retired before then, one cleanup is posted for them all.
void GameWrapper::retire(std::shared_ptr<void> keep) {
    retired_.push_back(std::move(keep));
    if (cleanupPosted_) return;
    cleanupPosted_ = true;
    // Freed from the loop, once every call that led here (the game's own quit among them) has returned.
    rt::Runtime::current().post(rt::bound(this, [](GameWrapper& self) {
        // The flag is lowered and the list moved out before anything is destroyed. A destructor
        // that itself retires something then adds to an empty list and posts a new cleanup,
        // instead of altering the list being freed.
        self.cleanupPosted_ = false;
        auto old = std::move(self.retired_);
        self.retired_.clear();
    }));
}

// Stops the splash if it is showing, then takes the game down: tell it, dispose of the proxy,
// close the session, unload, and remove the listeners. Without a loader nothing after the splash
// step runs, so a second call is harmless once the first has finished.
void GameWrapper::shutdownGame() {
    if (showingSplash) removeSplash();
    if (!gameLoader) return;
    textDebug("shutting down game");
    // Local copies, because the game's handler for the quitting notice may call back into this
    // method and clear the members.
    auto loader = gameLoader;
    auto proxy = apiProxy;
    // Retired before the game is notified: the call may have come from the game's own code, which
    // must stay alive until it has returned.
    retire(loader);
    if (proxy) retire(proxy);
    if (auto content = loader->content()) retire(content);
    if (bridge_) retire(bridge_);
    if (proxy) {
        // Sent while the session is still open, so calls the game makes in its quitting handler or
        // while being disposed of still reach the host.
        notifyGame(CONTAINER_GAME_QUITTING);
        try {
            proxy->dispose();
        } catch (const std::exception& e) {
            log(std::string("[ERROR] the game failed to dispose: ") + e.what(), 2);
        }
    }
    // The bridge closes here: whatever the game sends from now on is dropped.
    session_.reset();
    bridge_.reset();
    try {
        // An exception here is only logged, so the loader still leaves the stage and the members
        // are still reset.
        loader->cancel();
        loader->unload();
    } catch (const std::exception&) {
        textDebug("unable to shut down game");
    }
    loader->removeFromParent();
    if (inGameAd) {
        inGameAd->shutdownAd();
        inGameAd.reset();
        textDebug("ad is shut down");
    }
    const std::pair<const char*, const char*> listeners[] = {{rt::Event::COMPLETE, "onGameLoaded"},
                                                             {rt::ErrorEvent::IO_ERROR, "onGameLoadError"},
                                                             {rt::ErrorEvent::SECURITY_ERROR, "onGameLoadRefused"}};
    // Listeners are found by type and name, so these pairs must match those used in
    // loadAndShowGame; a listener added there needs an entry here. The uncaught error listener
    // sits on another dispatcher and is removed separately.
    for (const auto& [type, member] : listeners) rt::unlisten(*loader->info(), type, this, member);
    rt::unlisten(*loader->info()->uncaughtErrorEvents(), rt::UncaughtErrorEvent::UNCAUGHT_ERROR, this, "onGameError");
    gameLoader.reset();
    apiProxy.reset();
    gameURL.clear();
    textDebug("events and variables cleared");
}

// Wraps a game's function so that it runs only while the current session lasts; other values come
// back unchanged. The session is captured at wrapping time, so a callback from one game stays
// dropped after the next one starts, and one wrapped with no session open is always dropped.
rt::Value GameWrapper::guardCallback(const rt::Value& callback) const {
    if (!callback.isFunction()) return callback;
    std::weak_ptr<bool> session = session_;
    return rt::Value::function([callback, session](const rt::Args& args) -> rt::Value {
        if (session.expired()) {
            rt::logInfo("GameWrapper", "dropped a callback for a game that is no longer hosted");
            return {};
        }
        return callback.call(args);
    });
}

}  // namespace brindlecove::zkgamewrapper
