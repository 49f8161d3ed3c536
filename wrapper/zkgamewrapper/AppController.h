// Stands between the start-up and the game host: owns the host and drives the application's life.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "rt/core/Bound.h"
#include "rt/display/Geometry.h"
#include "zkgamewrapper/AppContext.h"
#include "zkgamewrapper/GameWrapper.h"

namespace rt {
class Stage;
class Sprite;
class TextField;
class KeyboardEvent;
}  // namespace rt

namespace brindlecove::ui {
class TestHarness;
}

namespace brindlecove::zkgamewrapper {

namespace adservices {
class MoreGamesShim;
}

/// Made once by the start-up and kept in `ZKGameWrapper::appController`. It tells the game when the
/// application goes to the background and comes back, takes the back key (Escape on desktop),
/// opens and closes the more-games page and ends the application when the game quits.
///   auto controller = std::make_shared<SingleAppController>(stage, rect, ctx);
///   controller->start();  // loads "game.mod"
class AppController {
public:
    AppController(std::shared_ptr<rt::Stage> stage, rt::Rectangle screenRect, AppContext::Ptr context);
    virtual ~AppController();

    /// The last step of start-up.
    virtual void start() {}
    virtual std::string name() const = 0;
    bool started() const { return started_; }

    void loadGame(const std::string& url) { gameWrapper->loadGame(url); }
    void pauseGame();
    void quitGame();
    virtual void showMoreGames(const std::string& catName = {}, const std::string& newBaseUrl = {});
    virtual void closeMoreGames();
    /// Ends the application (after the analytics' last calls).
    void quitApp();
    void notifyGame(const std::string& name);
    virtual void onMainKeyDown(rt::KeyboardEvent& event);
    void simulateBackButton();
    virtual void onGameQuit() { quitGame(); }
    void onGameEvent(const std::string& command);
    void onDeactivate();
    void onActivate();

    bool isStageActive() const { return isStageActive_; }
    bool showingMoreGames() const { return showingMoreGames_; }
    std::shared_ptr<rt::Sprite> resumeOverlay() const { return resumeOverlaySprite_; }
    std::shared_ptr<adservices::MoreGamesShim> moreGamesPage() const { return moreGamesShim_; }
    /// Whether the application has been asked to end.
    bool appQuitting() const { return quitting_; }

    std::shared_ptr<GameWrapper> gameWrapper;
    /// The desktop test console, in testing contexts only.
    std::shared_ptr<ui::TestHarness> harness;
    /// (message, level): level 2 marks errors. The test console replaces it.
    std::function<void(const std::string&, int)> log;

protected:
    /// What the desktop does with a back key that neither the page nor the game took: as a phone's
    /// system would, it sends a level to the background and back (the game pauses and saves), and
    /// closes the application from anywhere else.
    virtual void systemBackAction();
    void makeResumeOverlay();
    void openTestConsole();

    AppContext::Ptr context;
    std::weak_ptr<rt::Stage> stage;
    rt::Rectangle screenRect;
    bool started_ = false;
    bool isStageActive_ = true;
    bool showingMoreGames_ = false;
    bool quitting_ = false;
    std::shared_ptr<adservices::MoreGamesShim> moreGamesShim_;
    std::shared_ptr<rt::Sprite> resumeOverlaySprite_;
    std::shared_ptr<rt::TextField> tMessage_;

private:
    void onResumeTap();
    /// What the controller's callbacks hold: it listens from its constructor (last member: it
    /// expires first).
    std::shared_ptr<AppController> lifetime_ = rt::lifetimeOf(this);
};

}  // namespace brindlecove::zkgamewrapper
