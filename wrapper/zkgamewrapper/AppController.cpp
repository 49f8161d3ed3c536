/*
 * Connects the stage's activation and key events to the game held by the wrapper, and carries the
 * game's requests back to the host. Deactivation sends the game a pause notice; activation sends a
 * resume notice, either at once or after a tap on an overlay, and isStageActive_ keeps repeated
 * events from repeating the notices. A back key goes first to an open more-games page, then to a
 * game that asks for it, and last to systemBackAction. The stage is held weakly, and the
 * destructor removes the listeners if it still exists.
 */
#include "zkgamewrapper/AppController.h"

#include "ZKGameWrapper.h"
#include "rt/core/Bound.h"
#include "rt/core/Event.h"
#include "rt/core/Keyboard.h"
#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Sprite.h"
#include "rt/display/Stage.h"
#include "rt/input/KeyboardEvent.h"
#include "rt/input/MouseEvent.h"
#include "rt/text/TextField.h"
#include "rt/text/TextFormat.h"
#include "ui/InlineCommand.h"
#include "ui/TestHarness.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/NativeComponent.h"
#include "zkgamewrapper/adservices/MoreGamesShim.h"
#include "zkgamewrapper/overlays/OverlayManager.h"

namespace brindlecove::zkgamewrapper {

namespace {

void textDebug(const std::string& message) { DebugLog::textDebug(message); }

std::shared_ptr<rt::TextField> label(const std::string& text, double size, uint32_t color, double width) {
    auto field = rt::TextField::create();
    field->setSelectable(false);
    field->setMouseEnabled(false);
    rt::TextFormat format("Arial", size, color);
    format.align = rt::TextFormatAlign::Center;
    field->setDefaultTextFormat(format);
    field->setWidth(width);
    field->setText(text);
    // Leaves some room around a single line: size 18 gives a height of 28.8.
    field->setHeight(size * 1.6);
    return field;
}

}  // namespace

AppController::AppController(std::shared_ptr<rt::Stage> s, rt::Rectangle rect, AppContext::Ptr ctx)
    : context(std::move(ctx)), stage(s), screenRect(rect) {
    log = [](const std::string& message, int level) {
        // 1 marks input that was refused and passed over: it shows where warnings do.
        auto at = level >= 2 ? rt::LogLevel::Error : level == 1 ? rt::LogLevel::Warning : rt::LogLevel::Debug;
        rt::log(at, "AppController", message);
    };
    gameWrapper = std::make_shared<GameWrapper>(s, rect, context, this);
    gameWrapper->signaller.bind(rt::bound(lifetime_, &AppController::onGameEvent));
    // Has to follow the creation of gameWrapper, whose log the console wraps, and precedes the
    // stage check, so a testing run has its console even without a stage.
    if (context && context->testing) openTestConsole();
    // Starts as true, so an activation with no deactivation before it sends no resume notice.
    isStageActive_ = true;
    if (!s) return;
    rt::listen(*s, rt::Event::DEACTIVATE, lifetime_, &AppController::onDeactivate);
    rt::listen(*s, rt::Event::ACTIVATE, lifetime_, &AppController::onActivate);
    rt::listen(*s, rt::KeyboardEvent::KEY_DOWN, lifetime_, &AppController::onMainKeyDown);
}

void AppController::openTestConsole() {
    harness = std::make_shared<ui::TestHarness>();
    auto back = rt::bound(lifetime_, &AppController::simulateBackButton);
    harness->createConsole({std::make_shared<ui::InlineCommand>("Simulate Back Button", [back](const rt::Args&) {
        back();
        return rt::Value();
    })});
    // Lines still reach the developer output as well, for the terminal a desktop run starts from.
    std::function<void(const std::string&, int)> toConsole =
        rt::bound(harness, [](ui::TestHarness& console, const std::string& message, int level) {
            console.log(message, level);
        });
    // Wraps a logger so that a message goes to the console first and then to the earlier logger,
    // if there is one. The earlier logger is captured by value, because the member it came from is
    // overwritten with the wrapper.
    auto through = [toConsole](std::function<void(const std::string&, int)> previous) {
        return [toConsole, previous](const std::string& message, int level) {
            toConsole(message, level);
            if (previous) previous(message, level);
        };
    };
    gameWrapper->log = through(gameWrapper->log);
    log = through(log);
}

AppController::~AppController() {
    if (auto s = stage.lock()) {
        rt::unlisten(*s, rt::Event::DEACTIVATE, this, &AppController::onDeactivate);
        rt::unlisten(*s, rt::Event::ACTIVATE, this, &AppController::onActivate);
        rt::unlisten(*s, rt::KeyboardEvent::KEY_DOWN, this, &AppController::onMainKeyDown);
    }
}

void AppController::notifyGame(const std::string& name) {
    if (gameWrapper) gameWrapper->notifyGame(name);
}

void AppController::onDeactivate() {
    // Only the first of several deactivations in a row pauses the game; onActivate arms this
    // again.
    if (isStageActive_) {
        log("sending pause command to game", 0);
        pauseGame();
    }
    isStageActive_ = false;
}

// The analytics report is optional: it needs the setting and a supported component, and an
// exception from the call is only logged. The pause notice goes out in each of these cases.
void AppController::pauseGame() {
    if (auto ana = ALSettings::getSetting("ana")) {
        NativeComponent analytics(NativeComponent::kGoogleAnalytics);
        if (analytics.isSupported()) {
            try {
                analytics.call("trackScreenView", {*ana, "GameDeactivate"});
            } catch (const std::exception&) {
                textDebug("Error logging game deactivate with google analytics");
            }
        }
    }
    gameWrapper->checkForPackages = true;
    notifyGame(GameWrapper::CONTAINER_GAME_PAUSING);
}

void AppController::onActivate() {
    // Stands before the early return, so the overlays hear of an activation even when the stage
    // already counts as active.
    overlays::OverlayManager::onActivate();
    if (isStageActive_) return;
    auto s = stage.lock();
    auto wrapper = ZKGameWrapper::instance();
    // The starting orientation is put back before the game is told to resume. Without a stage, a
    // wrapper or a recorded orientation, this step is skipped.
    if (s && wrapper && wrapper->initialOrientation) {
        textDebug("On resume.  Stage Orientation:" + std::to_string(static_cast<int>(s->orientation())));
        if (s->orientation() != *wrapper->initialOrientation) {
            textDebug("Setting Orientation to Deafult:" + std::to_string(static_cast<int>(*wrapper->initialOrientation)));
            s->setOrientation(*wrapper->initialOrientation);
        }
    }
    // With the overlay, the resume notice waits for the tap in onResumeTap, although the stage
    // counts as active straight away.
    if (context && context->wrapperTapToResume && !ALSettings::is("stg", "noScaleForced") && s) {
        log("showing 'tap to resume' overlay", 0);
        makeResumeOverlay();
        s->addChild(resumeOverlaySprite_);
    } else {
        log("sending resume commmand to game", 0);
        notifyGame(GameWrapper::CONTAINER_GAME_RESUMED);
    }
    isStageActive_ = true;
}

void AppController::makeResumeOverlay() {
    // Built once and kept: onResumeTap only takes the sprite off its parent, so the next
    // activation can add it again. Its size therefore stays that of the orientation at first use.
    if (resumeOverlaySprite_) return;
    bool landscape = WrapperState::ORIENTATION == "landscape";
    double width = landscape ? 1024 : 600, height = landscape ? 600 : 1024;
    resumeOverlaySprite_ = std::make_shared<rt::Sprite>();
    auto& g = resumeOverlaySprite_->graphics();
    g.beginFill(0xFFFFFF, 0.9);
    g.drawRect(0, 0, width, height);
    g.endFill();
    tMessage_ = label("Tap to resume", 18, 0x000000, 150);
    // Centres the label, which is 150 wide: in landscape x is (1024 - 150) / 2 = 437 and y is 600
    // / 2 - 10 = 290.
    tMessage_->setX((width - 150) / 2);
    tMessage_->setY(height / 2 - 10);
    resumeOverlaySprite_->addChild(tMessage_);
    if (ALSettings::is("stg", "noScaleForced")) {
        if (auto s = stage.lock()) {
            resumeOverlaySprite_->setScaleX(s->stageWidth() / width);
            resumeOverlaySprite_->setScaleY(s->stageHeight() / height);
        }
    }
    rt::listen(*resumeOverlaySprite_, rt::MouseEvent::CLICK, lifetime_, &AppController::onResumeTap);
}

void AppController::onResumeTap() {
    log("sending resume commmand to game", 0);
    resumeOverlaySprite_->removeFromParent();
    notifyGame(GameWrapper::CONTAINER_GAME_RESUMED);
}

void AppController::onMainKeyDown(rt::KeyboardEvent& event) {
    if (event.keyCode != rt::Keyboard::BACK) return;
    textDebug("Back Button Pressed:" + std::to_string(event.keyCode));
    // An open page takes the key before the game is asked, so one press closes the page and does
    // nothing else.
    if (showingMoreGames_) {
        closeMoreGames();
        event.preventDefault();
        event.stopPropagation();
        return;
    }
    auto proxy = gameWrapper->apiProxy;
    if (proxy && proxy->apiClass->has("gameHandlesBackButton")) {
        textDebug("API has game handles back button variable");
        if (proxy->apiClass->get("gameHandlesBackButton").toBoolean()) {
            textDebug("its set to true.  We tell the game back was pressed and stop propigation.");
            proxy->notifyGame(GameWrapper::CONTAINER_BACK_BUTTON_PRESSED);
            event.preventDefault();
            event.stopPropagation();
            return;
        }
        textDebug("Game is not handling handling back button events.");
        // The screen may dim again.
        rt::Runtime::current().setIdleMode(rt::Runtime::IdleMode::Normal);
    }
    // Reached when no page was open and the game did not claim the key.
    systemBackAction();
}

// Does nothing until the game has been handed over. With an active stage and the state "playing",
// a deactivation and an activation run back to back: the game gets the pause notice, then the
// resume notice or, where the context asks for it, the tap overlay. Any other state leads to
// onGameQuit.
void AppController::systemBackAction() {
    if (!gameWrapper->gameHandedOver()) return;
    if (gameWrapper->lastGameState() == "playing") {
        onDeactivate();
        onActivate();
    } else {
        onGameQuit();
    }
}

void AppController::simulateBackButton() {
    log("Simulating Device Back Button.  Your game must set a flag in the API in order to get this event.", 0);
    // The event is handed straight to the handler and not dispatched on the stage, so other key
    // listeners do not see it.
    rt::KeyboardEvent event(rt::KeyboardEvent::KEY_DOWN, rt::Keyboard::BACK);
    onMainKeyDown(event);
}

void AppController::onGameEvent(const std::string& command) {
    // Commands other than these two are ignored here.
    if (command == GameWrapper::CMD_SHOW_MORE_GAMES) {
        showMoreGames();
    } else if (command == GameWrapper::CMD_QUIT_GAME) {
        onGameQuit();
    }
}

void AppController::quitGame() {
    textDebug("quitGame");
    gameWrapper->shutdownGame();
}

void AppController::showMoreGames(const std::string&, const std::string& newBaseUrl) {
    // With this setting a native component shows its own page and the rest is skipped; if it
    // throws, the built-in page below is used instead.
    if (ALSettings::has("hua")) {
        try {
            NativeComponent hua("com.huale.ads");
            hua.call("showMoreGames");
            return;
        } catch (const std::exception&) {
            textDebug("Hua not active.  Showing regular more games.");
        }
    }
    auto s = stage.lock();
    // A request made while a page is open is dropped, so there is one page on the stage at most.
    if (!s || showingMoreGames_) return;
    showingMoreGames_ = true;
    auto close = rt::bound(lifetime_, &AppController::closeMoreGames);
    auto closeCmd = std::make_shared<ui::InlineCommand>("Close", [close](const rt::Args&) {
        close();
        return rt::Value();
    });
    rt::Rectangle rect{s->x(), s->y(), static_cast<double>(s->stageWidth()), static_cast<double>(s->stageHeight())};
    moreGamesShim_ = adservices::MoreGamesShim::create(rect, closeCmd, context, ALSettings::applicationId(), newBaseUrl);
    s->addChild(moreGamesShim_);
    notifyGame(GameWrapper::CONTAINER_MORE_GAMES_SHOWING);
}

void AppController::closeMoreGames() {
    // Ends a repeated close, so the game gets one dismissed notice for each page.
    if (!moreGamesShim_) return;
    showingMoreGames_ = false;
    // The local pointer keeps the page alive while the member is emptied, so a close that
    // re-enters during the removal finds nothing left to do.
    auto page = moreGamesShim_;
    moreGamesShim_.reset();
    page->removeFromParent();
    // The page's own tap may be what got here: the page is freed from the loop.
    rt::Runtime::current().post([page] {});
    notifyGame(GameWrapper::CONTAINER_MORE_GAMES_DISMISSED);
}

// Both reports need useFlurry, and the screen view also needs the analytics setting. Each has its
// own try block, so a failure in one neither skips the other nor stops the quit.
void AppController::quitApp() {
    auto wrapper = ZKGameWrapper::instance();
    bool flurry = wrapper && wrapper->useFlurry;
    if (auto ana = ALSettings::getSetting("ana"); ana && flurry) {
        try {
            NativeComponent analytics(NativeComponent::kGoogleAnalytics);
            if (analytics.isSupported()) analytics.call("trackScreenView", {*ana, "GameQuit"});
        } catch (const std::exception&) {
            textDebug("Error logging game quit with google analytics");
        }
    }
    if (flurry) {
        try {
            NativeComponent(NativeComponent::kFlurry).call("endSession");
        } catch (const std::exception&) {
            textDebug("Error triggering flurry end session");
        }
    }
    quitting_ = true;
    // Without a runtime there is no loop to end, and only the flag is set.
    if (auto* runtime = rt::Runtime::currentOrNull()) runtime->requestQuit();
}

}  // namespace brindlecove::zkgamewrapper
