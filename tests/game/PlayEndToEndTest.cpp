/*
 * Plays the hidden-object game through its own screens by pointer input, with time moved on by
 * hand through the runtime. The fixture's start() loads the packs and builds the engine, and
 * enter() opens a level, so a test needs them in that order before it touches the engine in ho.
 * From there the tests tap listed objects, wait with runUntil() for a change of level, and read
 * the outcome from GameState and the engine. Besides whole levels they cover the entry action,
 * zoom and pan, and how much of the frame a redraw touches.
 */
#include <gtest/gtest.h>

#include "PlayFixture.h"

namespace {

// The parameter pairs the id of a play screen with the item style its find list must have.
class PlayEndToEnd : public gametest::PlayFixture,
                     public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

// Each play mode plays its first level to the end by taps at the scene XML's positions, goes on
// to the next level and finds the progress saved there.
TEST_P(PlayEndToEnd, TheFirstLevelIsPlayedToItsEndAndTheNextLevelIsSaved) {
    auto [mode, style] = GetParam();
    start();
    enter(mode);
    savePicture("play", std::string(mode) + "-start");
    EXPECT_EQ(ho->itemFindDisplay->itemStyle, style);
    EXPECT_EQ(ho->itemFindDisplay->itemList.size(), 9u);
    EXPECT_EQ(GameState::getText("timeDisplay"), "3:00");
    // In story mode the clock stands until the story is dismissed, so a second passes without a
    // change. The other modes start counting on entry.
    if (std::string(mode) == "interface_story") {
        EXPECT_EQ(GameState::getText("timeDisplay"), "3:00");
        runtime_->advance(1000);
        EXPECT_EQ(GameState::getText("timeDisplay"), "3:00") << "the clock waits for the story's start";
        EXPECT_TRUE(clickItem("storyStart"));
    }
    runtime_->advance(1000);
    EXPECT_EQ(GameState::getText("timeDisplay"), "2:59") << "the clock runs";
    // Three finds leave 9 - 3 = 6 items and score 3 * 50 = 150.
    EXPECT_EQ(tapListed(3), 3);
    EXPECT_EQ(GameState::getNumber("itemsLeft"), 6);
    EXPECT_EQ(GameState::getNumber("score"), 150);
    runtime_->advance(300);
    savePicture("play", mode);

    playToContinue(std::string(mode) + "-bonus");
    savePicture("play", std::string(mode) + "-end");
    // 450 is what the nine listed items bring by themselves.
    EXPECT_GT(GameState::getNumber("score"), 9 * 50) << "bonus rounds and time to points add more";
    // The continuing tap is aimed at an object's place, a listed one if there is any and otherwise
    // the first item of the scene. It must lead on to the next level all the same.
    clickAt(stagePointOf(listed().empty() ? ho->currentItems.front()->myData : listed().front()));
    // The level number alone is not enough: the engine must also have left its ended state and
    // loading must be over before the new level is checked.
    runUntil([&] {
        return GameState::getNumber("currentLevel") == 1 && !ho->levelEnded() &&
               GameState::getText("loadingNextLevel") == "false";
    });
    EXPECT_EQ(shown(), mode);
    EXPECT_EQ(GameState::getNumber("savedLevel"), 1);
    // The value above was the one in memory; loading the stored game shows that it was saved too.
    GameState::loadPreviousGame();
    EXPECT_EQ(GameState::getNumber("savedLevel"), 1) << "the stored slot holds the next level";
    EXPECT_EQ(ho->itemFindDisplay->itemList.size(), 9u);
}

INSTANTIATE_TEST_SUITE_P(Modes, PlayEndToEnd,
                         ::testing::Values(std::pair{"interface_story", "text"},
                                           std::pair{"interface_picture", "picture"},
                                           std::pair{"interface_shape", "shape"}),
                         [](const auto& info) { return std::string(info.param.second); });

class PlayWholeGame : public gametest::PlayFixture {};

TEST_F(PlayWholeGame, EveryLevelOfTheLevelOrderLeadsToWon) {
    start();
    enter("interface_picture");
    // Asked after start(), when the packs are loaded.
    int total = wrenfold::core::GameData::totalScenes();
    for (int level = 0; level < total; ++level) {
        // Stops at the first wrong level, since the rounds after it would play on from a false
        // position.
        ASSERT_EQ(GameState::getNumber("currentLevel"), level);
        playToContinue();
        clickAt({300, 400});
        // The last level has no successor to wait for. No time passes after its tap, so "won" must
        // be on screen as soon as the tap is handled.
        if (level + 1 < total)
            runUntil([&] {
                return GameState::getNumber("currentLevel") == level + 1 && !ho->levelEnded() &&
                       GameState::getText("loadingNextLevel") == "false";
            });
    }
    EXPECT_EQ(shown(), "won");
    EXPECT_EQ(GameState::getText("gameInProgress"), "false");
    EXPECT_EQ(GameState::getText("silhouetteModeLocked"), "false");
}

}  // namespace

namespace {

class PlayScreen : public gametest::PlayFixture {};

TEST_F(PlayScreen, ALevelEnteredThroughTheLevelFlowRunsItsEntryActionOnce) {
    int entered = 0;
    ActionManager::registerAction(
        "countEntry", ActionManager::makeHandler([&](const wrenfold::core::ActionArgs&) { ++entered; }));
    // Set before start(), and on the level data itself, so that the flow finds the action when it
    // enters level 0.
    wrenfold::core::GameData::findLevel(0).setAttr("onEnterAction", "countEntry");
    start();
    enter("interface_shape");
    EXPECT_EQ(entered, 1);
    // Rendering the play screen again starts the level again, and with it its entry action.
    flow->menuManager()->renderMenu("interface_shape");
    runtime_->advance(40);
    EXPECT_EQ(entered, 2);
    runtime_->advance(1000);
    EXPECT_EQ(GameState::getText("timeDisplay"), "2:59") << "the rebuilt screen's clock runs";
}

TEST_F(PlayScreen, TheWheelZoomsAboutThePointerAndADragPansWithinTheScene) {
    start();
    enter("interface_picture");
    ASSERT_TRUE(ho->zoomOn());
    rt::Point at{150, 200};
    auto under = ho->itemSprite->globalToLocal(at);
    input->pointerMove(at);
    input->wheel(at, 3);
    // 1.331 is 1.1 * 1.1 * 1.1: a wheel of 3 counts as three factors of 1.1.
    EXPECT_NEAR(ho->currentZoom, 1.331, 1e-9);
    auto still = ho->itemSprite->globalToLocal(at);
    EXPECT_NEAR(still.x, under.x, 1e-6) << "the scene point under the pointer stays";
    EXPECT_NEAR(still.y, under.y, 1e-6);
    // Far more turns than needed, to show that the zoom stops at its limit.
    for (int i = 0; i < 20; ++i) input->wheel(at, 3);
    EXPECT_DOUBLE_EQ(ho->currentZoom, 2) << "at most twice";

    // A drag far to the right stops where the scene's left edge meets the screen's.
    input->pointerDown({300, 400});
    // The pointer travels 900 pixels in steps of 50, more than the scene can follow.
    for (int x = 300; x <= 1200; x += 50) input->pointerMove({static_cast<double>(x), 400});
    input->pointerUp({1200, 400});
    EXPECT_NEAR(ho->itemSprite->localToGlobal({0, 0}).x, 0, 1e-6);
    EXPECT_EQ(GameState::getNumber("itemsLeft"), 9) << "a drag is no tap";
    savePicture("play", "interface_picture-zoomed");
    // Taps still find objects where the scene XML puts them, now at twice the size.
    EXPECT_EQ(tapListed(1), 1);
    EXPECT_EQ(GameState::getNumber("itemsLeft"), 8);
    // Zooming out stops at 1, where the scene must fill its place again, so the earlier pan may
    // leave no offset.
    for (int i = 0; i < 20; ++i) input->wheel(at, -3);
    EXPECT_DOUBLE_EQ(ho->currentZoom, 1);
    EXPECT_NEAR(ho->itemSprite->localToGlobal({0, 0}).x, 0, 1e-6);
    EXPECT_NEAR(ho->itemSprite->localToGlobal({0, 0}).y, 0, 1e-6) << "back in place at zoom 1";
}

TEST_F(PlayScreen, AFrameOfPlayRedrawsWhatChangedNotTheScene) {
    start();
    enter("interface_shape");
    rt::Renderer renderer;
    rt::BitmapData frame(600, 1024, false, 0xFF000000);
    runtime_->advance(4000);
    // The first render fills the renderer's kept frame. Its regions are ignored; later calls
    // return just what they redrew.
    renderer.render(*stage, frame);
    // Overlapping regions are counted twice, so the sum can overstate the redrawn area but not
    // understate it.
    auto area = [](const std::vector<rt::Rectangle>& regions) {
        double sum = 0;
        for (auto& r : regions) sum += r.width * r.height;
        return sum;
    };
    // One second of clock: its text changes, the scene does not.
    runtime_->advance(1000);
    double clock = area(renderer.render(*stage, frame));
    EXPECT_GT(clock, 0);
    // The frame has 614400 pixels, so the clock may touch fewer than 61440 and the find below
    // fewer than 153600.
    EXPECT_LT(clock, 600.0 * 1024 / 10);
    // A find: the object's fade and the list's entry, still far from the whole frame.
    tapListed(1);
    runtime_->advance(100);
    double find = area(renderer.render(*stage, frame));
    EXPECT_GT(find, 0);
    EXPECT_LT(find, 600.0 * 1024 / 4);
}

}  // namespace
