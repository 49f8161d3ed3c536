/*
 * Carries the game from its first moment on the stage to a running Main. Being added to the stage
 * fires start, which reads the configuration into GameState, sets up statistics and the external
 * APIs, and draws the loading menu. A frame listener then watches the loading figure; at 1 the
 * game counts as loaded, and startup follows by itself or through the "continue" action. startup
 * builds Main by class name, loads two content packs in turn unless the game is a single file, and
 * puts Main on the stage last. Much of the state passes through GameState variables such as host,
 * loadingPercent and gameReady.
 */
#include "Preloader.h"

#include <algorithm>
#include <cmath>

#include "PreloaderScreen.h"
#include "StatsManager.h"
#include "core/ActionManager.h"
#include "core/DataXML.h"
#include "core/GameState.h"
#include "core/MouseEmulator.h"
#include "externalAPIs/ExternalAPIManager.h"
#include "externalAPIs/ExternalTabletAPI.h"
#include "menu/MenuScreenManager.h"
#include "playerUnique/InitPreloaderAssets.h"
#include "rt/core/Bound.h"
#include "rt/core/ClassState.h"
#include "rt/core/Error.h"
#include "rt/core/Listen.h"
#include "rt/core/LoadOutcome.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/module/ApplicationDomain.h"
#include "rt/module/Loader.h"

using wrenfold::StatsManager;
using wrenfold::core::ActionArgs;
using wrenfold::core::ActionManager;
using wrenfold::core::DataXML;
using wrenfold::core::GameState;
using wrenfold::externalAPIs::ExternalAPIManager;

namespace {

constexpr const char* kTag = "Preloader";

void step(const std::string& what) { rt::logDebug(kTag, "start-up: " + what); }

// Shared by the class and filled through static setters, so a host can provide these before a
// Preloader exists.
struct ClassLevel {
    Preloader::PackLoader packLoader;
    std::string loaderUrl;
    std::weak_ptr<rt::ApplicationDomain> domain;
};

ClassLevel& classLevel() {
    static rt::ClassState<ClassLevel> c;
    return *c;
}

// Empty pieces are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece.
// The result therefore has at least one element, which calculateHosts relies on when it calls
// front.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// Pieces are compared whole and untrimmed, so "a.b,c.d" holds "c.d" but not "d", and a space after
// a comma would become part of the piece.
bool listHolds(const std::string& list, const std::string& value) {
    auto pieces = split(list, ',');
    return std::find(pieces.begin(), pieces.end(), value) != pieces.end();
}

}  // namespace

std::weak_ptr<Preloader> Preloader::REFERENCE;
bool Preloader::gameInBuilder = false;
static const rt::ClassReset resetREFERENCE(Preloader::REFERENCE);
static const rt::ClassReset resetGameInBuilder(Preloader::gameInBuilder);

Preloader::Preloader() = default;

Preloader::~Preloader() {}

// The set-up is kept out of the constructor because shared_from_this, used from start onwards,
// works only once a shared_ptr owns the object.
std::shared_ptr<Preloader> Preloader::create() {
    auto preloader = std::make_shared<Preloader>();
    preloader->construct();
    return preloader;
}

void Preloader::construct() {
    step("construct");
    baseLayer_ = std::make_shared<rt::DisplayObjectContainer>();
    overlayLayer_ = std::make_shared<rt::DisplayObjectContainer>();
    addChild(baseLayer_);
    // Added second, so it is drawn above the base layer: the overlay menu, the mouse emulator and
    // player messages stay in front of the loading menu and, later, of Main.
    addChild(overlayLayer_);
    GameState::init();
    preloaderAssets_ = std::make_shared<wrenfold::playerUnique::InitPreloaderAssets>();

    actions_.add("continue", rt::bound(this, &Preloader::startup));
    rt::listen(*this, rt::Event::ADDED_TO_STAGE, this, &Preloader::start);
}

void Preloader::start() {
    // Being added to the stage again must not build a second external API layer.
    if (started_) {
        rt::logInfo(kTag, "added to the stage again; already started");
        return;
    }
    started_ = true;
    step("start");
    REFERENCE = std::static_pointer_cast<Preloader>(shared_from_this());
    DataXML::xml();

    rt::XmlNode size = DataXML::getConfig("gameSize");
    GameState::set("gameName", DataXML::getConfig("gameName").attr("name"));
    GameState::set("nativeGameWidth", size.attr("nativeWidth"));
    GameState::set("nativeGameHeight", size.attr("nativeHeight"));
    GameState::set("menuAppend", "");
    // Without a host that says where the game came from, the loading record of the module tells.
    if (classLevel().loaderUrl.empty()) {
        for (auto p = parent(); p; p = p->parent())
            if (auto loader = std::dynamic_pointer_cast<rt::Loader>(p)) {
                classLevel().loaderUrl = loader->info()->url();
                break;
            }
    }
    // Needs the URL settled above, and has to come before the domain actions, which test the host
    // it sets.
    calculateHosts();

    for (const auto& var : DataXML::presetGameVars().children("gameVar"))
        GameState::setFromConfig(var.attr("varName"), var.attr("varValue"));

    rt::XmlNode domainActions = DataXML::root().child("domainActions");
    if (domainActions) {
        for (const auto& entry : domainActions.children("domainAction")) {
            // Without a known host no domain action runs. Otherwise the entries are tried in
            // document order, and more than one may match.
            if (GameState::isSet("host") && listHolds(entry.attr("domain"), GameState::getText("host")))
                ActionManager::doAction(entry.attr("action"));
        }
    }

    // The partner's advertising client and the visit tracker are not part of this build.
    for (const char* name : {"kmrAds", "mochibot"}) {
        if (DataXML::getConfig(name).attr("enabled") == "true")
            rt::logWarning(kTag,
                           std::string(name) + " is switched on but not available; going on without it");
    }

    stats_ = StatsManager::create(classLevel().loaderUrl);
    if (DataXML::getConfig("swfTracking").attr("enabled") == "true") stats_->startSession();

    if (GameState::isSet("startingX")) setX(GameState::getNumber("startingX"));

    externalAPI_ = ExternalAPIManager::create();
    // The tablet API joins the manager before "initGame" is sent, so that it is there to receive
    // it.
    externalAPI_->addAPI(wrenfold::externalAPIs::ExternalTabletAPI::create(
        std::static_pointer_cast<Preloader>(shared_from_this())));
    externalAPI_->doAction("initGame", "");

    checkingLoad_ = true;
    rt::listen(*this, rt::Event::ENTER_FRAME, this, &Preloader::onEnterFrame);
    if (auto st = stage()) {
        rt::listen(*st, rt::Event::FULLSCREEN, this, &Preloader::toggleFullScreen);
        // A failure in here is logged and goes no further, so drawMenu below still runs and the
        // player gets a menu.
        try {
            rt::listen(*st, rt::Event::RESIZE, this, &Preloader::stageResized);
            sizeGame();
        } catch (const std::exception& e) {
            rt::logWarning(kTag, std::string("resize set-up failed: ") + e.what());
        }
    }
    drawMenu();
}

// Keeps the last two labels of the host part and drops the port. For the host part "a.b.c:80" the
// labels are "a", "b" and "c:80"; joined they give "b.c:80", and the cut at the colon leaves
// "b.c". A single label such as "a:80" becomes "a".
void Preloader::calculateHosts() {
    const std::string& url = classLevel().loaderUrl;
    auto pieces = split(url, '/');
    if (pieces.size() < 3) return;  // no host part: both variables stay unset
    auto labels = split(pieces[2], '.');
    std::string host = labels.size() >= 2 ? labels[labels.size() - 2] + "." + labels.back() : labels.front();
    host = host.substr(0, host.find(':'));
    GameState::set("fullPath", url);
    GameState::set("host", host);
}

void Preloader::drawMenu() {
    step("drawMenu");
    screen_ = wrenfold::menu::MenuScreenManager::create();
    baseLayer_->addChild(screen_);
    screen_->renderMenu("preloader");
    rt::XmlNode overlay = DataXML::getConfig("overlayMenu");
    if (overlay.attr("enabled") == "true") {
        overlayMenu_ = wrenfold::menu::MenuScreenManager::create();
        overlayLayer_->addChild(overlayMenu_);
        overlayMenu_->renderMenu(overlay.attr("startingMenu"));
    }
    // At most one emulator is made, even if drawMenu runs again. It goes in after the overlay menu
    // and so lies above it.
    if (wrenfold::core::MouseEmulator::enabledByConfig() && !mouseEmulator_) {
        mouseEmulator_ = wrenfold::core::MouseEmulator::create();
        overlayLayer_->addChild(mouseEmulator_);
        mouseEmulator_->connectKeys(stage());
    }
    sizeGame();
}

void Preloader::onEnterFrame() {
    if (!checkingLoad_) return;
    // The code module is whole once it runs, so its last frame counts as reached at once.
    GameState::set("swfLoadingPercent", 1.0);
    double loading = GameState::getNumber("swfLoadingPercent");
    // The wait for external assets applies only when the variable is a real boolean true; the text
    // "true" does not count. With a download figure of 0.4 the smaller value wins, loadingPercent
    // becomes 0.4 and the check repeats on the next frame.
    if (GameState::equals(GameState::get("gameUsesExternalAssets"), true) &&
        GameState::get("gameUsesExternalAssets").isBoolean())
        loading = std::min(loading, GameState::getNumber("externalAssetDownloadPercent"));
    GameState::set("loadingPercent", loading);
    if (loading == 1) {
        // Both the flag and the listener are cleared before gameIsLoaded, which may run startup
        // straight away; loading is thus reported as finished once.
        checkingLoad_ = false;
        rt::unlisten(*this, rt::Event::ENTER_FRAME, this, &Preloader::onEnterFrame);
        gameIsLoaded();
    }
}

// Marks the game ready, then lets skipPreloader decide whether to start without the player. With
// no such node, or a mode not listed here, the loading menu stays until "continue" calls startup.
void Preloader::gameIsLoaded() {
    step("gameIsLoaded");
    GameState::set("loadingPercent", 1.0);
    GameState::set("gameReady", "true");
    gameLoaded_ = true;
    rt::XmlNode skip = DataXML::getConfig("skipPreloader");
    if (!skip) return;
    std::string mode = skip.attr("autoSkip");
    if (mode == "true") {
        startup();
    } else if (mode == "apiBased") {
        // Takes back the "true" set above: the game is loaded but is not shown as ready until
        // startup sets the variable again.
        GameState::set("gameReady", "false");
    } else if (mode == "domainBased") {
        if (GameState::isSet("host") && listHolds(skip.attr("skipOnDomains"), GameState::getText("host")))
            startup();
    } else if (mode == "variableBased") {
        // The variable has to hold the text "true"; a boolean true does not start the game here.
        rt::Value v = GameState::get(skip.attr("varName"));
        if (v.isString() && v.asString() == "true") startup();
    }
}

void Preloader::startup() {
    // A second start would build a second Main whose actions all run twice.
    if (startupCalled_) {
        rt::logWarning(kTag, "startup called again; the game is already starting, ignored");
        return;
    }
    // Set before anything can fail, so a failed start is not tried again; the message asks for a
    // restart instead.
    startupCalled_ = true;
    step("startup");
    GameState::set("gameReady", "true");

    auto domain = classLevel().domain.lock();
    auto mainClass = domain ? domain->getDefinition("Main") : nullptr;
    if (!mainClass) {
        rt::logError(kTag, "the class Main is not in the module's domain; the game cannot start");
        showMessage("The game could not start. Please restart it.");
        return;
    }
    // The preloader passes itself as the first argument, which the factory for Main expects. Main
    // is built now but stays off the stage until startup3, so its init waits until the packs have
    // answered.
    main_ =
        std::dynamic_pointer_cast<rt::DisplayObject>(mainClass->construct({rt::Value(shared_from_this())}));
    if (!main_) {
        rt::logError(kTag, "Main did not make a display object; the game cannot start");
        return;
    }
    if (GameState::getText("singleFile") == "true") {
        startup3();
        return;
    }
    loadPack("audioEmbed", &Preloader::startup2);
}

void Preloader::startup2() {
    step("startup2");
    loadPack("menuEmbed", &Preloader::startup3);
}

// Loads one pack and then calls next, whether or not the load worked: a missing pack costs its
// content, not the start. A failure is logged and also shown to the player.
void Preloader::loadPack(const std::string& name, void (Preloader::*next)()) {
    step("load " + name);
    std::function<void(bool, const std::string&)> done =
        rt::bound(this, [name, next](Preloader& self, bool ok, const std::string& error) {
            if (!ok) {
                rt::logError(kTag,
                             "content pack " + name + " failed to load: " + error + "; going on without it");
                self.showMessage("Some of the game's files could not be loaded (" + name +
                                 "). The game goes on without them; reinstalling it may help.");
            }
            (self.*next)();
        });
    auto& loader = classLevel().packLoader;
    // A loader set by the host replaces the file loading below. It should call done once: each
    // call runs the next start-up step, and without a call the start stops here.
    if (loader) {
        loader(name, done);
        return;
    }
    loadPackFile(name, done);
}

void Preloader::loadPackFile(const std::string& name, std::function<void(bool, const std::string&)> done) {
    // The pack's file lies in the game's folder, unless the host has a stored copy of it.
    std::string path = GameState::getText("gameName") + "/" + name + ".mod";
    if (externalAPI_) path = externalAPI_->resolveUpdatePath(path);
    auto loader = std::make_shared<rt::Loader>();
    // The loader keeps itself alive until its one answer; the answer lets go of it.
    auto pending = std::make_shared<std::shared_ptr<rt::Loader>>(loader);
    auto answer = [pending, done](bool ok, const std::string& error) {
        // Empty after the first answer, so a later event from the same loader is ignored and done
        // is not called twice.
        if (!*pending) return;
        // Let go of the loader once its event has finished, not inside it.
        rt::Runtime::current().post([keep = std::move(*pending)] {});
        *pending = nullptr;
        done(ok, error);
    };
    rt::listenLoad(
        *loader->info(), loader.get(), "pack",
        {.complete = [answer](rt::Loader&, rt::Event&) { answer(true, ""); },
         .failed = [answer, path](rt::Loader&,
                                  rt::ErrorEvent& error) { answer(false, path + ": " + error.text); }});
    // Comes after the listeners are attached, so that an early answer is not missed.
    loader->load(path);
}

void Preloader::startup3() {
    step("startup3");
    // The loading menu goes before Main is added. Adding Main to a layer on the stage is what sets
    // off its init and, with it, the level flow.
    cleanUp();
    if (main_) baseLayer_->addChild(main_);
}

void Preloader::cleanUp() {
    if (cleanedUp_) return;
    cleanedUp_ = true;
    step("cleanUp");
    if (screen_) {
        screen_->cleanUp();
        // The menu may already be off the display list, hence the parent test. screen_ itself is
        // kept, so screen() still returns it afterwards.
        if (screen_->parent()) baseLayer_->removeChild(screen_);
    }
}

// Scales the game to the stage width and aligns it with the bottom edge. On a 600 by 1024 stage, a
// native size of 300 by 400 gives scale 2, height 800 and top 224.
void Preloader::sizeGame() {
    if (!GameState::get("allowResize").toBoolean() || GameState::getText("skipResize") == "true") return;
    try {
        auto st = stage();
        if (!st) return;
        rt::XmlNode size = DataXML::getConfig("gameSize");
        GameState::set("nativeGameWidth", size.attr("nativeWidth"));
        GameState::set("nativeGameHeight", size.attr("nativeHeight"));
        GameState::set("menuAppend", "");
        double scale = st->stageWidth() / GameState::getNumber("nativeGameWidth");
        // A native width of 0 makes the division infinite or NaN; the scale and position then stay
        // as they were.
        if (!std::isfinite(scale)) return;
        setScaleX(scale);
        setScaleY(scale);
        double gameHeight = GameState::getNumber("nativeGameHeight") * scale;
        double top = st->stageHeight() - gameHeight;  // bottom-aligned
        setY(top);
        GameState::set("debug", top);
        // Turns a point 20 units below the stage's top into the game's own coordinates. With top
        // 224 and scale 2 it is -102, and 224 + 2 * -102 is 20 again.
        GameState::set("titleY", (20 - top) / scale);
    } catch (const std::exception& e) {
        rt::logWarning(kTag, std::string("sizing failed: ") + e.what());
    }
}

void Preloader::stageResized(rt::Event&) { sizeGame(); }

void Preloader::toggleFullScreen(rt::Event&) {
    auto st = stage();
    // Any display state other than "normal" counts as full screen; with no stage the variable
    // becomes "false".
    GameState::set("fullScreenMode", st && st->displayState() != "normal" ? "true" : "false");
}

// Removes the view and clears the text together, so message_ does not outlive a message the player
// has clicked away.
void Preloader::dismissMessage() {
    if (!messageView_) return;
    if (messageView_->parent()) overlayLayer_->removeChild(messageView_);
    messageView_ = nullptr;
    message_.clear();
}

void Preloader::showMessage(const std::string& text) {
    message_ = text;
    rt::logWarning(kTag, "message to the player: " + text);
    // One message is shown at a time: a newer one takes the place of the one before it.
    if (messageView_ && messageView_->parent()) overlayLayer_->removeChild(messageView_);
    messageView_ = PreloaderScreen::makeMessage(text, GameState::getNumber("nativeGameWidth"),
                                                GameState::getNumber("nativeGameHeight"));
    // Without a view the text still stands in message_ and in the log.
    if (!messageView_) return;
    rt::listen(*messageView_, "click", this, &Preloader::dismissMessage);
    overlayLayer_->addChild(messageView_);
}

std::shared_ptr<wrenfold::menu::MenuScreenManager> Preloader::screen() const { return screen_; }

void Preloader::setPackLoader(PackLoader loader) { classLevel().packLoader = std::move(loader); }
// A URL given before start takes precedence over the one found by searching the parents for a
// loader.
void Preloader::setLoaderUrl(std::string url) { classLevel().loaderUrl = std::move(url); }
const std::string& Preloader::loaderUrl() { return classLevel().loaderUrl; }
void Preloader::setDomain(const std::shared_ptr<rt::ApplicationDomain>& domain) {
    // Kept as a weak pointer, so the caller must hold the domain; once it is gone, startup finds
    // no Main and reports that.
    classLevel().domain = domain;
}
