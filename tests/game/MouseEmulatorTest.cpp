/*
 * Runs a keyboard-driven cursor over menus built from XML text. A test first calls emulated(),
 * which sets the configuration, the menu manager and the emulator on the stage, then renders a
 * menu, places the cursor with the setCursorPosition action and presses keys through the input
 * dispatcher. Hover is checked after frame(), since a cursor that moves is matched with the
 * buttons as frames run, while a key's effect is checked straight after the press. Clicked buttons
 * leave their action in the log shared through the base fixture, so a test compares the log with
 * what Enter should have done.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "core/GameElement.h"
#include "core/MouseEmulator.h"
#include "menu/CustomButton.h"
#include "menu/GallerySelectorItem.h"
#include "menu/GameElementItem.h"
#include "menu/HiddenObjectSceneSelectorItem.h"
#include "menu/ImageSelectorThumb.h"
#include "menu/SceneThumb.h"
#include "rt/core/Keyboard.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Shape.h"
#include "rt/input/MouseEvent.h"

namespace {

using wrenfold::core::ActionManager;
using wrenfold::core::AssetLibrary;
using wrenfold::core::GameState;
using wrenfold::core::MouseEmulator;
using wrenfold::menu::CustomButton;

class MouseEmulation : public gametest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // These two are the edges for the arrow steps: a step right from 575 may land on 600 and a
        // step down from 999 on 1024, but nothing goes further.
        GameState::set("nativeGameWidth", 600);
        GameState::set("nativeGameHeight", 1024);
    }
    void TearDown() override {
        // The test's own reference goes first, so the emulator is not held from here while the
        // base fixture tears down.
        emulator.reset();
        MenuFixture::TearDown();
    }
    /// The configuration with `mouseEmulation` (its attributes) and these menus; the emulator above
    /// the menus, hearing the stage's keys, as the preloader sets it up.
    void emulated(const std::string& menuXml, const std::string& emulation = "enabled=\"true\"") {
        // create() takes no arguments, so the attributes can reach the emulator through this text
        // alone, and it has to be set first. The emulation string is pasted into the tag as it is
        // and must be well-formed attributes.
        wrenfold::core::DataXML::setText("<brcGame><config><mouseEmulation " + emulation + "/></config>" +
                                         menuXml + "</brcGame>");
        manager = wrenfold::menu::MenuScreenManager::create();
        stage->addChild(manager);
        emulator = MouseEmulator::create();
        stage->addChild(emulator);
        emulator->connectKeys(stage);
    }
    // Sends key-down events with no key-up between them, like a held key repeating; two presses of
    // RIGHT are two steps.
    void press(int keyCode, int times = 1) {
        for (int i = 0; i < times; ++i) input->keyDown(keyCode, 0);
    }
    // Null until emulated() has run.
    std::shared_ptr<MouseEmulator> emulator;
};

// A step that would cross an edge is dropped, not shortened. With the default step of 25, LEFT
// from 10 would give -15 and stays at 10, while LEFT from 30 gives 5; DOWN from 1000 would give
// 1025 and stays, while 999 gives exactly 1024 and is allowed. The step text may have spaces and
// be hexadecimal, so " 0x10 " moves by 16, and text that is no number falls back to 25.
TEST_F(MouseEmulation, ArrowStepsAreTakenBackWholeAtTheEdges) {
    struct Case {
        const char* step;  // mouseEmulatedMoveAmount; nullptr: unset
        double x, y;
        int key;
        double wantX, wantY;
    } cases[] = {
        {nullptr, 10, 10, rt::Keyboard::LEFT, 10, 10},
        {nullptr, 0, 10, rt::Keyboard::LEFT, 0, 10},
        {nullptr, 30, 10, rt::Keyboard::LEFT, 5, 10},
        {nullptr, 590, 10, rt::Keyboard::RIGHT, 590, 10},
        {nullptr, 575, 10, rt::Keyboard::RIGHT, 600, 10},
        {nullptr, 10, 10, rt::Keyboard::UP, 10, 10},
        {nullptr, 10, 1000, rt::Keyboard::DOWN, 10, 1000},
        {nullptr, 10, 999, rt::Keyboard::DOWN, 10, 1024},
        {"10", 5, 5, rt::Keyboard::LEFT, 5, 5},
        {"10", 5, 5, rt::Keyboard::DOWN, 5, 15},
        {" 0x10 ", 0, 0, rt::Keyboard::RIGHT, 16, 0},
        {"no number", 0, 0, rt::Keyboard::RIGHT, 25, 0},
        {nullptr, 40, 40, rt::Keyboard::ENTER, 40, 40},
        {nullptr, 40, 40, 65, 40, 40},
    };
    // One emulator serves every row, so the rows with a step of their own pass only if the
    // variable is read after the emulator is made.
    emulated("<menu id=\"root\"/>");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.step ? c.step : "unset") + " key " + std::to_string(c.key) + " from " +
                     std::to_string(c.x));
        // The step variable outlives a row, so the rows without one must clear it or they would
        // inherit the step of the row before.
        if (c.step)
            GameState::set("mouseEmulatedMoveAmount", c.step);
        else
            GameState::set("mouseEmulatedMoveAmount", rt::Value());
        ActionManager::doAction("setCursorPosition," + std::to_string(c.x) + "," + std::to_string(c.y));
        press(c.key);
        EXPECT_EQ(emulator->xPos(), c.wantX);
        EXPECT_EQ(emulator->yPos(), c.wantY);
        // The point and the cursor picture must follow the same position; x is checked on one and
        // y on the other.
        EXPECT_EQ(emulator->mousePoint().x, c.wantX);
        EXPECT_EQ(emulator->cursorImage()->y(), c.wantY);
    }
    // The picture has kept up with the cursor through the rows without hanging in the display
    // tree.
    EXPECT_FALSE(emulator->cursorImage()->parent()) << "no cursor is drawn";
}

TEST_F(MouseEmulation, TheButtonUnderTheCursorHoversAndEnterClicksIt) {
    emulated(R"(<menu id="root">
        <item type="button" name="play" medium="text" text="Play" color="0x000000" rollover="0xFF0000"
              x="100" y="150" width="200" height="100" action="record,play"/>
        <item type="button" name="hidden" medium="rect" x="100" y="400" width="200" height="100"
              action="record,hidden" visibleVar="shown"/>
      </menu>)");
    manager->renderMenu("root");
    auto play = item<CustomButton>("play");
    auto hidden = item<CustomButton>("hidden");
    GameState::set("shown", "false");
    frame();

    // The cursor has not been placed yet and stands at 0,0, outside both boxes.
    press(rt::Keyboard::ENTER);
    EXPECT_TRUE(log.empty()) << "Enter with no active item clicks nothing";

    // The box of "play" spans x 100 to 300 and y 150 to 250. At y 200 the height is well inside,
    // so x alone decides: 100 misses and 101 hits.
    ActionManager::doAction("setCursorPosition,100,200");
    frame();
    EXPECT_FALSE(emulator->activeButton()) << "the box's edge is outside";
    ActionManager::doAction("setCursorPosition,101,200");
    frame();
    EXPECT_EQ(emulator->activeButton().get(), play.get());
    EXPECT_TRUE(play->mouseIsOver());
    press(rt::Keyboard::ENTER);
    EXPECT_EQ(log, std::vector<std::string>{"record,play"});

    // This point is inside the box of "hidden" (100 to 300 by 400 to 500), so nothing but its
    // visibility keeps it from becoming active.
    ActionManager::doAction("setCursorPosition,150,450");
    frame();
    EXPECT_FALSE(play->mouseIsOver()) << "leaving runs the leave";
    EXPECT_FALSE(emulator->activeButton()) << "a hidden button takes no hover";
    GameState::set("shown", "true");
    // The button has to become visible through its variable before the cursor can find it, so two
    // frames pass before the check.
    frame();
    frame();
    EXPECT_EQ(emulator->activeButton().get(), hidden.get());
    press(rt::Keyboard::ENTER);
    // The log still begins with the first click, hence the look at its last entry.
    EXPECT_EQ(log.back(), "record,hidden");
}

// With varName given, enabled="true" is not enough: the named variable must also be "true". Unset,
// as at the start here, counts as off.
TEST_F(MouseEmulation, ASwitchVariableTurnsTheKeysAndTheHoverOnAndOff) {
    emulated(R"(<menu id="root"><item type="button" name="b" medium="rect" x="0" y="0" width="100"
        height="100" action="record,b"/></menu>)",
             R"(enabled="true" varName="keyboardMouse")");
    manager->renderMenu("root");
    auto button = item<CustomButton>("b");
    // Switched on, these presses would bring the cursor to 50,50, inside the button.
    press(rt::Keyboard::RIGHT, 2);
    press(rt::Keyboard::DOWN, 2);
    frame();
    EXPECT_EQ(emulator->xPos(), 0) << "switched off: keys do nothing";
    EXPECT_FALSE(MouseEmulator::engaged());
    // The action moves the cursor even while the switch is off. That shows later: RIGHT goes from
    // this 50 to 75.
    ActionManager::doAction("setCursorPosition,50,50");
    frame();
    EXPECT_FALSE(button->mouseIsOver()) << "nor does the cursor hover";

    GameState::set("keyboardMouse", "true");
    // The cursor has not moved since the last frame; turning the switch on is enough to start the
    // hover.
    frame();
    EXPECT_TRUE(button->mouseIsOver());
    press(rt::Keyboard::RIGHT);
    EXPECT_EQ(emulator->xPos(), 75);
    press(rt::Keyboard::ENTER);
    EXPECT_EQ(log, std::vector<std::string>{"record,b"});

    GameState::set("keyboardMouse", "false");
    frame();
    EXPECT_FALSE(button->mouseIsOver()) << "switched off under the cursor, the button lets its hover go";
}

TEST_F(MouseEmulation, AnOpenLevelThumbUnderTheCursorStartsItsLevelOnEnter) {
    // Both actions are recorded, so the log shows what the thumb asked for and in which order.
    record("newGame");
    record("setScene");
    GameState::set("totalScenes", 3);
    // With 0 as the highest scene reached, thumb 0 is open and thumb 1 is locked.
    GameState::set("highestSceneReached", 0);
    emulated(R"(<menu id="root"><item type="hoSceneSelector" name="levels" x="0" y="0" width="300"
        height="100" hCount="3" vCount="1" hMargin="0" vMargin="0"/></menu>)");
    manager->renderMenu("root");
    auto grid = item<wrenfold::menu::HiddenObjectSceneSelectorItem>("levels");
    ASSERT_TRUE(grid);
    const auto& thumbs = grid->sceneThumbArray();

    // Three columns share a width of 300 without margins, so x 150 falls in the second thumb and x
    // 50 in the first.
    ActionManager::doAction("setCursorPosition,150,50");
    frame();
    EXPECT_EQ(emulator->activeButton().get(), thumbs[1].get()) << "a locked thumb still takes the role";
    press(rt::Keyboard::ENTER);
    EXPECT_TRUE(log.empty()) << "but refuses the click";

    ActionManager::doAction("setCursorPosition,50,50");
    frame();
    EXPECT_EQ(emulator->activeButton().get(), thumbs[0].get());
    EXPECT_TRUE(thumbs[0]->mouseIsOver());
    press(rt::Keyboard::ENTER);
    EXPECT_EQ(log, (std::vector<std::string>{"newGame", "setScene,0"}));
    // The test never sets a step; the variable is expected to hold the default as text.
    EXPECT_EQ(GameState::getText("mouseEmulatedMoveAmount"), "25");
}

TEST_F(MouseEmulation, EnterOnAGalleryThumbnailChoosesIt) {
    rt::List pictures;
    for (int i = 0; i < 3; ++i)
        pictures.push_back(rt::Value(std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(100, 100))));
    AssetLibrary::registerDataArray("images", std::make_shared<rt::List>(std::move(pictures)));
    emulated(R"(<menu id="root"><item type="gallerySelector" name="g" width="600" height="120" hCount="3"
        vCount="1"/></menu>)");
    manager->renderMenu("root");
    auto gallery = item<wrenfold::menu::GallerySelectorItem>("g");
    ASSERT_TRUE(gallery);
    auto thumb = gallery->sceneThumbArray()[2];
    // The gallery decides where its thumbs go, so the box is measured in stage coordinates. Five
    // pixels in from the corner avoids the edge, which does not count as inside.
    auto box = thumb->getBounds(stage.get());
    ActionManager::doAction("setCursorPosition," + std::to_string(box.x + 5) + "," + std::to_string(box.y + 5));
    frame();
    EXPECT_EQ(emulator->activeButton().get(), thumb.get());
    EXPECT_DOUBLE_EQ(thumb->cover()->alpha(), 0) << "the cursor uncovers it";
    press(rt::Keyboard::ENTER);
    EXPECT_EQ(GameState::getText("galleryScene"), "2");
    EXPECT_EQ(GameState::getNumber("selectedImageId"), 2);
    ActionManager::doAction("setCursorPosition,0,0");
    frame();
    EXPECT_FALSE(emulator->activeButton());
    // Separates chosen from hovered: with the cursor gone, the chosen thumb keeps a clear cover
    // while thumb 0 has its resting cover of 0.8.
    EXPECT_DOUBLE_EQ(thumb->cover()->alpha(), 0) << "the chosen one stays uncovered";
    EXPECT_DOUBLE_EQ(gallery->sceneThumbArray()[0]->cover()->alpha(), 0.8);
}

/// A play element that records where it is tapped.
class TapRecorder : public wrenfold::core::GameElement {
public:
    // Gives the element a filled area of 300 by 300 to be hit and listens for the press and the
    // click. A mouse-up is not recorded, so one Enter adds two entries.
    void listen() {
        auto area = std::make_shared<rt::Shape>();
        area->graphics().beginFill(0x00FF00);
        area->graphics().drawRect(0, 0, 300, 300);
        area->graphics().endFill();
        auto sprite = std::make_shared<rt::Sprite>();
        sprite->addChild(area);
        addChild(sprite);
        for (const char* type : {rt::MouseEvent::MOUSE_DOWN, rt::MouseEvent::CLICK})
            addEventListener(type, rt::listenerKey(this, type), [this](rt::Event& e) {
                auto& m = static_cast<rt::MouseEvent&>(e);
                // Stage coordinates, cut to whole numbers. The element sits at 20,10, so a tap at
                // 60,40 is noted as 60,40 and not as the local 40,30.
                taps.push_back(e.type() + " " + std::to_string(int(m.stageX)) + "," + std::to_string(int(m.stageY)));
            });
    }
    std::vector<std::string> taps;
};

TEST_F(MouseEmulation, EnterOverThePlayElementTapsItAtTheCursorUnlessAControlIsAbove) {
    auto element = std::make_shared<TapRecorder>();
    element->listen();
    AssetLibrary::registerGameElement("hiddenObject", element);
    emulated(R"(<menu id="root">
        <item type="gameElement" name="scene" id="hiddenObject" x="20" y="10" width="300" height="300"/>
        <item type="button" name="pause" medium="rect" x="200" y="200" width="50" height="50" action="record,pause"/>
      </menu>)");
    manager->renderMenu("root");
    ActionManager::doAction("setCursorPosition,60,40");
    frame();
    press(rt::Keyboard::ENTER);
    EXPECT_EQ(element->taps, (std::vector<std::string>{"mouseDown 60,40", "click 60,40"}));

    // The point lies in both boxes. The button comes later in the menu and so lies above the
    // scene.
    ActionManager::doAction("setCursorPosition,225,225");
    frame();
    press(rt::Keyboard::ENTER);
    EXPECT_EQ(log, std::vector<std::string>{"record,pause"}) << "the button above the scene takes Enter";
    EXPECT_EQ(element->taps.size(), 2u);

    ActionManager::doAction("setCursorPosition,100,225");
    frame();
    frame();
    press(rt::Keyboard::ENTER);
    EXPECT_EQ(element->taps.back(), "click 100,225") << "off the button the scene has Enter again";

    // The scene's box ends at x 320. The count stays at 4, two entries for each of the two taps
    // that reached it.
    ActionManager::doAction("setCursorPosition,400,40");
    frame();
    press(rt::Keyboard::ENTER);
    EXPECT_EQ(element->taps.size(), 4u) << "outside its box nothing is tapped";
}

}  // namespace
