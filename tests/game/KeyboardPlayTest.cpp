/*
 * Plays one story level from the options screen to the gallery by sending key events, with the
 * mouse used only to switch the keyboard control on. The fixture puts an emulator on the stage and
 * turns a target point into arrow presses followed by Enter. The test reads its progress from
 * GameState and from the running game, and decides from those values what to press next. Simulated
 * time moves when the runtime is advanced, so steps that wait for a screen or a hover have an
 * advance or a wait between them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PlayFixture.h"
#include "core/MouseEmulator.h"
#include "menu/GallerySelectorItem.h"
#include "menu/HiddenObjectSceneSelectorItem.h"
#include "menu/SceneThumb.h"
#include "menu/SceneViewItem.h"
#include "rt/core/Keyboard.h"

namespace {

// A level of the shipped game played with the arrows and Enter alone, once the options' switch is on;
// then the gallery, reached the same way, shows the scene just finished.
class KeyboardLevel : public gametest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        GameState::set("nativeGameWidth", 600);
        GameState::set("nativeGameHeight", 1024);
    }
    void TearDown() override {
        // Dropped before the base tears down, because a member left alone would live on until the
        // fixture's destructor, which runs after TearDown.
        emulator.reset();
        PlayFixture::TearDown();
    }
    /// As the preloader does when the configuration asks for the emulator.
    void makeEmulator() {
        ASSERT_TRUE(wrenfold::core::MouseEmulator::enabledByConfig());
        emulator = wrenfold::core::MouseEmulator::create();
        stage->addChild(emulator);
        emulator->connectKeys(stage);
    }
    /// Arrows to the point (to the nearest 25-pixel step), a couple of frames for the hover, Enter.
    void keyTo(rt::Point p) {
        // Rounds to the nearest step: from 0 to 312 is 12.48 steps, so 12 presses. The landing
        // point can be up to 12.5 pixels off on each axis, so a target has to be larger than that
        // around its middle.
        auto steps = [](double from, double to) { return static_cast<int>(std::lround((to - from) / 25)); };
        // Both distances start from the emulator's present position, so rounding left over from
        // one move does not add up over later ones.
        int dx = steps(emulator->xPos(), p.x), dy = steps(emulator->yPos(), p.y);
        for (int i = 0; i < std::abs(dx); ++i) input->keyDown(dx > 0 ? rt::Keyboard::RIGHT : rt::Keyboard::LEFT, 0);
        for (int i = 0; i < std::abs(dy); ++i) input->keyDown(dy > 0 ? rt::Keyboard::DOWN : rt::Keyboard::UP, 0);
        runtime_->advance(70);
        input->keyDown(rt::Keyboard::ENTER, 0);
    }
    /// The same to the middle of a shown item; false when the screen has no such item in sight.
    bool keyToItem(const std::string& name) {
        settle();
        for (const auto& holder : flow->menuManager()->currentMenu()->menuList())
            if (holder->name() == name && holder->myItem() && holder->myItem()->visible()) {
                auto b = holder->myItem()->getBounds(stage.get());
                keyTo({b.x + b.width / 2, b.y + b.height / 2});
                return true;
            }
        return false;
    }
    template <class T>
    std::shared_ptr<T> shownItem() const {
        // The cast of a holder without an item gives null, so such holders are passed over. The
        // first item of the wanted type is returned.
        for (const auto& holder : flow->menuManager()->currentMenu()->menuList())
            if (auto found = std::dynamic_pointer_cast<T>(holder->myItem())) return found;
        return nullptr;
    }
    std::shared_ptr<wrenfold::core::MouseEmulator> emulator;
};

TEST_F(KeyboardLevel, AStoryLevelIsPlayedWithTheKeysAndTheGalleryThenShowsIt) {
    start();
    makeEmulator();
    // The keys are already connected here, so an unmoved pointer shows that the option holds them
    // back and not a missing connection.
    input->keyDown(rt::Keyboard::DOWN, 0);
    EXPECT_EQ(emulator->yPos(), 0) << "switched off at first: the keys do nothing";
    ASSERT_TRUE(clickItem("options"));
    ASSERT_TRUE(clickItem("keyboard"));
    ASSERT_EQ(GameState::getText("keyboardControl"), "true");
    input->pointerMove({599, 1023});  // the pointer rests in a corner from here on

    ASSERT_TRUE(keyToItem("back"));
    ASSERT_TRUE(keyToItem("play"));
    ASSERT_TRUE(keyToItem("story"));
    ASSERT_EQ(shown(), "levelSelect");
    ASSERT_TRUE(keyToItem("levels"));  // the middle of the grid: no open level there
    EXPECT_EQ(shown(), "levelSelect");
    auto grid = shownItem<wrenfold::menu::HiddenObjectSceneSelectorItem>();
    ASSERT_TRUE(grid);
    auto b = grid->sceneThumbArray()[0]->getBounds(stage.get());
    keyTo({b.x + b.width / 2, b.y + b.height / 2});
    // The interface can be up while its level is still loading, so both conditions are waited for
    // before the play loop reads the game's lists.
    runUntil([&] { return shown() == "interface_story" && GameState::getText("loadingNextLevel") == "false"; });
    ASSERT_EQ(shown(), "interface_story");
    runtime_->advance(70);

    int found = 0;
    // The step limit keeps a level that never ends from hanging the test. Messages are dealt with
    // before objects, and each step presses Enter for at most one thing.
    for (int step = 0; step < 400 && !ho->tapToContinue; ++step) {
        if (GameState::getText("showStoryText") == "true") {
            ASSERT_TRUE(keyToItem("storyStart"));
        } else if (GameState::getText("showBonusRoundMessage") == "true") {
            ASSERT_TRUE(keyToItem("bonusStart"));
        } else if (ho->acceptTaps && !ho->levelEnded()) {
            for (auto& entry : listed()) {
                // An entry counts as open while at least one current item with its data is active.
                // Entries already found have none and are skipped.
                bool open = false;
                for (auto& item : ho->currentItems)
                    if (item->myData == entry && item->active) open = true;
                if (!open) continue;
                double before = GameState::getNumber("itemsLeft");
                keyTo(stagePointOf(entry));
                // Counted by the drop in itemsLeft, so a press that finds nothing is not counted
                // and the same entry is tried again in a later step.
                if (GameState::getNumber("itemsLeft") < before) ++found;
                break;
            }
        }
        runtime_->advance(100);
    }
    ASSERT_TRUE(ho->tapToContinue) << "the level did not end";
    EXPECT_GE(found, 9) << "every object of the first round found by Enter";
    EXPECT_EQ(GameState::getNumber("score") > 0, true);

    // No arrows are needed, as the emulated pointer still rests where the last move left it.
    input->keyDown(rt::Keyboard::ENTER, 0);  // "Tap to continue", on the scene
    runUntil([&] { return GameState::getNumber("currentLevel") == 1 && !ho->levelEnded() &&
                          GameState::getText("loadingNextLevel") == "false"; });
    ASSERT_EQ(GameState::getNumber("currentLevel"), 1);
    runtime_->advance(70);
    if (GameState::getText("showStoryText") == "true") {
        ASSERT_TRUE(keyToItem("storyStart"));
    }
    runtime_->advance(70);
    ASSERT_TRUE(keyToItem("pause"));
    runtime_->advance(70);
    ASSERT_TRUE(keyToItem("menu"));
    ASSERT_EQ(shown(), "root");
    runtime_->advance(70);
    ASSERT_TRUE(keyToItem("gallery"));
    ASSERT_EQ(shown(), "gallery");
    auto gallery = shownItem<wrenfold::menu::GallerySelectorItem>();
    auto viewer = shownItem<wrenfold::menu::SceneViewItem>();
    ASSERT_TRUE(gallery && viewer);
    // Level 1 has been entered but not finished, so scene 0 is the one thumbnail expected.
    EXPECT_EQ(gallery->thumbLayer()->numChildren(), 1) << "the one scene finished";
    ASSERT_TRUE(viewer->myBitmapData());
    auto background = wrenfold::core::AssetLibrary::getBitmap("images/scenes/0/Background_back.png");
    ASSERT_TRUE(background);
    EXPECT_EQ(viewer->myBitmapData()->width(), background->width());
    savePicture("keyboard", "gallery");
}

}  // namespace
