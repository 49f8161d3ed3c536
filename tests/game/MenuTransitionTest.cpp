// Menus that name a transition are entered through it: the old screen's picture animates into the
// new one's while the live screen waits, hidden and out of reach of the pointer.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "rt/display/Renderer.h"
#include "runtime/PixelAssert.h"
#include "transitions/TransitionManager.h"

namespace {

using rttest::near;
using wrenfold::core::GameState;

class MenuTransitions : public gametest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        GameState::set("nativeGameWidth", 600);
        GameState::set("nativeGameHeight", 1024);
    }
    // Each menu covers one case: no transition, one with its own time, one without a time, and a
    // long one. The red and blue screens have a button at the same place with different actions,
    // so the log tells which of them took a click.
    void show() {
        menus(R"(
          <menu id="red"><item type="static" medium="rectFilled" color="0xFF0000" width="600" height="1024"/>
            <item type="button" name="go" medium="rect" x="100" y="200" width="80" height="40" action="record,red"/></menu>
          <menu id="blue" transition="fadeToBlack" transitionTime="0.5">
            <item type="static" medium="rectFilled" color="0x0000FF" width="600" height="1024"/>
            <item type="button" name="go" medium="rect" x="100" y="200" width="80" height="40" action="record,blue"/></menu>
          <menu id="green" transition="crossFade">
            <item type="static" medium="rectFilled" color="0x00FF00" width="600" height="1024"/></menu>
          <menu id="still"><item type="static" medium="rectFilled" color="0xFFFFFF" width="600" height="1024"/></menu>
          <menu id="root" transition="ripple"/>)");
    }
    // Renders the stage anew on each call, so the pixel shows the state at that moment.
    uint32_t drawnAt(int x, int y) {
        renderer.render(*stage, pixels);
        return pixels.getPixel32(x, y);
    }
    // Null when menu transitions are disabled; the other tests use it without a check.
    const std::shared_ptr<wrenfold::transitions::TransitionManager>& layer() {
        return manager->transitionLayer();
    }

    rt::Renderer renderer;
    // Starts at 1 by 1 and is read at points such as 300, 500, so it relies on render() to give it
    // the size of the stage.
    rt::BitmapData pixels{1, 1};
};

TEST_F(MenuTransitions, TheNewScreenWaitsUnderTheAnimationAndTakesInputAsSoonAsItEnds) {
    show();
    manager->renderMenu("red");
    EXPECT_FALSE(layer()->isRunning()) << "the first screen of a manager comes at once";
    manager->renderMenu("blue");
    ASSERT_TRUE(layer()->isRunning());
    EXPECT_EQ(layer()->runningTransition()->name(), "Fade-thru-Black");
    EXPECT_FALSE(manager->currentMenu()->visible());
    frame();
    // A tolerance is allowed while a transition draws; once it has ended, the colours are compared
    // exactly.
    EXPECT_TRUE(near(drawnAt(300, 500), 0xFFFF0000, 24)) << "the first frame is the old screen's picture";
    // The middle of the button that both screens have, at 100 to 180 by 200 to 240.
    click(140, 220);
    EXPECT_TRUE(log.empty()) << "neither screen takes a click during the run";
    // One frame of 33.3 ms short of the half second, so the run is still on and the next frame
    // ends it.
    runtime_->advance(500 - 1000.0 / 30);
    EXPECT_TRUE(layer()->isRunning());
    frame();
    EXPECT_FALSE(layer()->isRunning()) << "the menu's own time of 0.5 s";
    EXPECT_TRUE(manager->currentMenu()->visible());
    EXPECT_EQ(drawnAt(300, 500), 0xFF0000FFu);
    click(140, 220);
    EXPECT_EQ(log, (std::vector<std::string>{"record,blue"}));
}

TEST_F(MenuTransitions, MenusWithoutATransitionOrSkippingItChangeAtOnce) {
    show();
    manager->renderMenu("red");
    manager->renderMenu("still");
    EXPECT_FALSE(layer()->isRunning());
    EXPECT_TRUE(manager->currentMenu()->visible());
    // The second argument skips the transition, although this menu names one.
    manager->renderMenu("blue", true);
    EXPECT_FALSE(layer()->isRunning());
    EXPECT_EQ(drawnAt(300, 500), 0xFF0000FFu);
}

TEST_F(MenuTransitions, ATimeTheMenuDoesNotGiveIsOneSecond) {
    show();
    manager->renderMenu("red");
    manager->renderMenu("green");
    // 990 ms lies just short of the default second, and the 50 ms after it go just beyond.
    runtime_->advance(990);
    EXPECT_TRUE(layer()->isRunning());
    runtime_->advance(50);
    EXPECT_FALSE(layer()->isRunning());
}

TEST_F(MenuTransitions, AChangeOfScreensDuringARunEndsItAndStartsFromTheScreenItRevealed) {
    show();
    manager->renderMenu("red");
    manager->renderMenu("blue");
    // A fifth of blue's run. Starting green now first ends that run and reveals blue whole, so the
    // new animation does not begin from a half-faded mix.
    runtime_->advance(100);
    manager->renderMenu("green");
    ASSERT_TRUE(layer()->isRunning());
    EXPECT_EQ(layer()->runningTransition()->name(), "Cross-Fade");
    EXPECT_EQ(layer()->numChildren(), 2) << "the cross-fade's two pictures, and nothing of the cut-short run";
    EXPECT_EQ(screensShown(), 1);
    frame();
    EXPECT_TRUE(near(drawnAt(300, 500), 0xFF0000FF, 24)) << "the run starts from the whole blue screen";
    // Green gives no time of its own, so this covers its full default second.
    runtime_->advance(1100);
    EXPECT_FALSE(layer()->isRunning());
    EXPECT_EQ(drawnAt(300, 500), 0xFF00FF00u);
}

TEST_F(MenuTransitions, ARippleCutShortLeavesNothingOfItselfBehind) {
    show();
    manager->renderMenu("red");
    manager->renderMenu("root");  // the ripple, 4 s
    manager->renderMenu("blue");
    // Enough for blue's half second but far less than the ripple's time, so a ripple still going
    // would be seen here.
    runtime_->advance(600);
    EXPECT_FALSE(layer()->isRunning());
    EXPECT_TRUE(manager->currentMenu()->visible());
    EXPECT_EQ(layer()->numChildren(), 0);
    EXPECT_EQ(drawnAt(300, 500), 0xFF0000FFu);
}

TEST_F(MenuTransitions, NoLayerWhenMenuTransitionsAreDisabled) {
    // Set before show(), so the flag is already there when the menus are loaded. Blue still names
    // a transition, but the change happens at once.
    GameState::set("disableMenuTransitions", "true");
    show();
    EXPECT_FALSE(layer());
    manager->renderMenu("red");
    manager->renderMenu("blue");
    EXPECT_TRUE(manager->currentMenu()->visible());
    EXPECT_EQ(drawnAt(300, 500), 0xFF0000FFu);
}

}  // namespace
