/*
 * Exercises buttons, state buttons, bars, indicators and text inputs one at a time on small menus
 * written as XML in the tests. Each test sets its variables, builds a menu, then sends pointer
 * input or changes a variable. A frame is usually run before the result is read, because controls
 * pick up changed variables as frames pass. The actions a, b and c are recorded by the fixture in
 * a shared log, which shows what ran and in which order. Looks are checked through text, colour,
 * opacity or drawn pixels.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "menu/CustomBar.h"
#include "menu/CustomButton.h"
#include "menu/CustomTextInput.h"
#include "rt/display/BitmapData.h"
#include "rt/text/TextField.h"

namespace {

using wrenfold::core::ActionManager;
using wrenfold::core::AssetLibrary;
using wrenfold::core::GameState;
using wrenfold::menu::CustomBar;
using wrenfold::menu::CustomButton;

class MenuControls : public gametest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        record("a");
        record("b");
        record("c");
    }
    // Wraps one item in a root menu, shows it and returns what was built. A further call defines
    // the root menu anew, so a test that compares two items should finish with the first one
    // before building the second.
    std::shared_ptr<wrenfold::menu::MenuItemBase> only(const std::string& itemXml) {
        menus("<menu id=\"root\">" + itemXml + "</menu>");
        manager->renderMenu("root");
        return manager->currentMenu()->menuList().front()->myItem();
    }
    uint32_t colour(const std::shared_ptr<wrenfold::menu::MenuItemBase>& item) {
        // A text format without a colour gives 0xDEAD, a value none of the tests expect, so an
        // unset colour cannot pass for a right one.
        return item->textField()->getTextFormat().color.value_or(0xDEAD);
    }
};

TEST_F(MenuControls, AClickOnAButtonRunsItsActionsInOrder) {
    menus(R"(<menu id="root">
        <item type="button" name="go" medium="rect" x="100" y="200" width="80" height="40"
              action="a,1;b,2" action2="c,3"/>
      </menu>)");
    manager->renderMenu("root");
    click(140, 220);
    EXPECT_EQ(log, (std::vector<std::string>{"a,1", "b,2", "c,3"}));
    log.clear();
    click(20, 20);
    EXPECT_TRUE(log.empty()) << "a click elsewhere";
    // The release decides the click: the button does not ask where the press began. The count of 3
    // shows that the whole chain ran once.
    input->pointerDown({20, 20});
    input->pointerMove({140, 220});
    input->pointerUp({140, 220});
    EXPECT_EQ(log.size(), 3u) << "a press that began elsewhere and ends over the button counts";
}

TEST_F(MenuControls, ADisabledButtonNeitherHoversNorActs) {
    GameState::set("allowed", "false");
    menus(R"(<menu id="root">
        <item type="button" name="go" medium="text" text="Go" x="0" y="0" width="100" height="40"
              color="0x0000FF" action="a" enableVar="allowed"/>
      </menu>)");
    manager->renderMenu("root");
    auto button = item<CustomButton>("go");
    input->pointerMove({50, 20});
    // Being disabled does not stop the button from tracking the pointer. It keeps its normal
    // colour and ignores the click.
    EXPECT_TRUE(button->mouseIsOver());
    EXPECT_EQ(colour(button), 0x0000FFu);
    click(50, 20);
    EXPECT_TRUE(log.empty());

    GameState::set("allowed", "true");
    // The frame lets the button notice the changed variable. The pointer then leaves and comes
    // back, so that the hover look is tested on a new entry.
    frame();
    input->pointerMove({300, 300});
    input->pointerMove({50, 20});
    EXPECT_EQ(colour(button), 0xFF0000u) << "red under the pointer without a rollover colour";
    click(50, 20);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    input->pointerMove({300, 300});
    EXPECT_EQ(colour(button), 0x0000FFu);
}

TEST_F(MenuControls, PictureButtonsSwapToTheirOverPictureAndRolloverOpacity) {
    auto normal = std::make_shared<rt::BitmapData>(40, 20, false, 0xFF0000FF);
    auto over = std::make_shared<rt::BitmapData>(40, 20, false, 0xFFFF0000);
    // Registered before the menu is built, since the item refers to the two pictures by name.
    AssetLibrary::registerBitmap("n.png", normal);
    AssetLibrary::registerBitmap("o.png", over);
    // The rollover opacity is written as a sum to be worked out: 0.5*2/2 gives the 0.5 expected
    // below.
    auto button = only(R"(<item type="button" medium="bitmap" src="n.png" overSource="o.png" alpha="0.8">
        <rollover alpha="0.5*2/2"/></item>)");
    auto shown = [&] {
        auto pixels = std::make_shared<rt::BitmapData>(40, 20, true, 0);
        pixels->draw(*button);
        // Reads one pixel at the middle and masks off its alpha, so that only the colour tells the
        // two pictures apart.
        return pixels->getPixel32(20, 10) & 0xFFFFFF;
    };
    EXPECT_EQ(shown(), 0x0000FFu);
    EXPECT_DOUBLE_EQ(button->alpha(), 0.8);
    input->pointerMove({20, 10});
    EXPECT_EQ(shown(), 0xFF0000u);
    EXPECT_DOUBLE_EQ(button->alpha(), 0.5);
    input->pointerMove({300, 300});
    EXPECT_EQ(shown(), 0x0000FFu);
    EXPECT_DOUBLE_EQ(button->alpha(), 0.8) << "back to its own opacity";
}

TEST_F(MenuControls, ButtonTextsFollowTheirVariables) {
    GameState::set("score", 5);
    auto button = only(R"(<item type="button" medium="text" text="Score {score}" width="200" height="40"/>)");
    EXPECT_EQ(button->lastText(), "Score 5");
    GameState::set("score", 12);
    frame();
    EXPECT_EQ(button->lastText(), "Score 12");
}

TEST_F(MenuControls, EmulatedClicksCountInsideTheBoxOfAVisibleEnabledButton) {
    auto button = std::dynamic_pointer_cast<CustomButton>(
        only(R"(<item type="button" medium="rect" x="10" y="10" width="20" height="20" action="a"/>)"));
    // The box spans 10 to 30 on both axes. The point 10, 15 lies on its left edge, which does not
    // count, while 15, 15 is inside.
    EXPECT_FALSE(button->registerClick(10, 15)) << "the edge is outside";
    ASSERT_TRUE(button);
    EXPECT_TRUE(CustomButton::isVisible(*button));
    EXPECT_TRUE(button->active());
    EXPECT_TRUE(button->registerClick(15, 15));
    // Hiding the holder leaves the button's own opacity alone, so this shows that the visibility
    // check looks at the parent as well. The log then holds a single action, from the one accepted
    // click.
    button->parent()->setAlpha(0);
    EXPECT_FALSE(button->registerClick(15, 15)) << "a transparent holder hides it";
    EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST_F(MenuControls, AStateButtonTogglesItsVariableEvenWhenDisabled) {
    GameState::set("musicOn", "true");
    // The variable named by enableVar is false, so the button is disabled for the whole test and
    // still toggles.
    GameState::set("locked", "false");
    auto button = only(R"(<item type="stateButton" medium="text" x="0" y="0" width="200" height="40"
        varName="musicOn" action="toggleVar" trueStateText="Music: on" falseStateText="Music: off"
        enableVar="locked"/>)");
    EXPECT_EQ(button->lastText(), "Music: on");
    click(50, 20);
    EXPECT_EQ(GameState::getText("musicOn"), "false");
    frame();
    EXPECT_EQ(button->lastText(), "Music: off");
    click(50, 20);
    EXPECT_EQ(GameState::getText("musicOn"), "true") << "flipped exactly once per click";
    // The earlier values were texts. A real Boolean goes in here to show that both forms select
    // the true text.
    GameState::set("musicOn", true);
    frame();
    EXPECT_EQ(button->lastText(), "Music: on") << "the Boolean true counts as true";
}

TEST_F(MenuControls, AStateButtonWithAnActionSetsItsTextAtOnce) {
    GameState::set("soundsOn", "true");
    auto button = only(R"(<item type="stateButton" medium="text" width="200" height="40" varName="soundsOn"
        action="setVar,soundsOn,false;a" trueStateText="on" falseStateText="off"/>)");
    // No frame is run between the click and the check, so the new text must come from handling the
    // click itself. The a in the log shows that the rest of the chain ran after setVar.
    click(50, 20);
    EXPECT_EQ(button->lastText(), "off");
    EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST_F(MenuControls, AButtonWithStatesTakesTheLookAndActionOfTheMatchingState) {
    GameState::set("mode", "one");
    // The item's own text, colour and action serve as a base that a matching state replaces.
    // Neither "?" nor the action a may turn up while mode is one or two.
    auto button = only(R"(<item type="stateButton2" medium="text" width="200" height="40" varName="mode"
        text="?" color="0x000010" action="a">
        <state varValue="one" text="One" color="0x000001" action="b"/>
        <state varValue="two" text="Two" color="0x000002" action="c"/>
      </item>)");
    EXPECT_EQ(button->lastText(), "One");
    input->pointerMove({50, 20});
    EXPECT_EQ(colour(button), 0xFF0000u);
    // The pointer stays over the button during the change, so the colour check covers a state
    // switch in the middle of a hover.
    GameState::set("mode", "two");
    frame();
    frame();
    EXPECT_EQ(button->lastText(), "Two");
    EXPECT_EQ(colour(button), 0x000002u) << "the normal look of the new state, pointer over or not";
    click(50, 20);
    EXPECT_EQ(log, std::vector<std::string>{"c"});
}

TEST_F(MenuControls, BarsFillFromTheirVariable) {
    struct Case {
        const char* what;
        const char* attrs;
        rt::Value value;
        double fraction;
        rt::Rectangle bounds;
    };
    // The fraction is the value over maxValue, so 50 of 200 gives 0.25, and with varIsPercent the
    // value is the fraction itself. It is not capped: 400 of 200 gives 2 and the drawing grows to
    // 201, past its 102 box. An unset variable counts as 0.
    const Case cases[] = {
        {"quarter", R"(width="102" height="10" maxValue="200")", 50, 0.25, {0, 0, 102, 12}},
        {"beyond its box", R"(width="102" height="10" maxValue="200")", 400, 2, {0, 0, 201, 12}},
        {"percent", R"(width="102" height="10" varIsPercent="true")", 0.5, 0.5, {0, 0, 102, 12}},
        {"vertical",
         R"(width="10" height="102" maxValue="10" orientation="vertical")",
         5,
         0.5,
         {0, 0, 10, 102}},
        {"unset", R"(width="102" height="10" maxValue="10")", rt::Value(), 0, {0, 0, 102, 12}},
    };
    for (const auto& c : cases) {
        GameState::set("fill", c.value);
        auto bar = std::dynamic_pointer_cast<CustomBar>(
            only(std::string("<item type=\"bar\" medium=\"rect\" varName=\"fill\" ") + c.attrs + "/>"));
        ASSERT_TRUE(bar) << c.what;
        EXPECT_DOUBLE_EQ(bar->fraction(), c.fraction) << c.what;
        // Measures what was drawn and not the size configured. Only width and height are compared,
        // so the x and y in the table have no effect.
        auto b = bar->graphics().bounds();
        EXPECT_DOUBLE_EQ(b.width, c.bounds.width) << c.what;
        EXPECT_DOUBLE_EQ(b.height, c.bounds.height) << c.what;
    }
}

TEST_F(MenuControls, ABarRedrawsOnlyOnChangeAndKeepsItsDrawingForNaN) {
    GameState::set("fill", "5");
    GameState::set("shown", "true");
    auto bar = std::dynamic_pointer_cast<CustomBar>(only(
        R"(<item type="bar" medium="rect" varName="fill" maxValue="10" width="102" height="10" visibleVar="shown"/>)"));
    EXPECT_DOUBLE_EQ(bar->fraction(), 0.5);
    // A value that is no number leaves the last fraction of 0.5 standing, so the bar does not drop
    // to empty.
    GameState::set("fill", "NaN");
    frame();
    EXPECT_DOUBLE_EQ(bar->fraction(), 0.5);
    // The fill variable does not change in this frame, so the bar does not look at visibleVar. The
    // next change of fill, to 10, brings both the new fraction and the hiding.
    GameState::set("shown", "false");
    frame();
    EXPECT_TRUE(bar->visible()) << "its visibility is checked only when the value changes";
    GameState::set("fill", "10");
    frame();
    EXPECT_DOUBLE_EQ(bar->fraction(), 1);
    EXPECT_FALSE(bar->visible());
}

TEST_F(MenuControls, IndicatorsFollowTheVariablesUnlessFrozen) {
    GameState::set("timeLeft", 180);
    menus(R"(<menu id="root">
        <item type="indicator" name="live" medium="text" text="{timeLeft}" width="100" height="30"/>
        <item type="indicator" name="once" medium="text" text="{timeLeft}" width="100" height="30" updateOnlyOnce="true"/>
      </menu>)");
    manager->renderMenu("root");
    // Both indicators were built while the value was 180. After the change the live one follows to
    // 179, and the one with updateOnlyOnce keeps its first text.
    GameState::set("timeLeft", 179);
    frame();
    EXPECT_EQ(item("live")->lastText(), "179");
    EXPECT_EQ(item("once")->lastText(), "180");
}

TEST_F(MenuControls, ATextInputWritesItsVariableAndTakesItBackOnRequest) {
    GameState::set("who", "Ann");
    auto field = std::dynamic_pointer_cast<wrenfold::menu::CustomTextInput>(only(
        R"(<item type="textInput" medium="text" text="{who}" editVar="userEmail" width="200" height="30" selectable="true"/>)"));
    ASSERT_TRUE(field);
    EXPECT_EQ(GameState::getText("userEmail"), "Ann") << "the first text, at the build";
    EXPECT_EQ(field->textField()->type(), rt::TextFieldType::Input);
    // Puts the caret after the three letters of "Ann", so that typed text is added at the end and
    // nothing is replaced.
    field->textField()->setSelection(3, 3);
    field->textField()->typeText("x\ny");
    frame();
    EXPECT_EQ(GameState::getText("userEmail"), "Annxy") << "no line breaks";
    // The other direction goes through an action: updateToVariable makes the field take over a
    // value that was set from outside.
    GameState::set("userEmail", "b@example.org");
    ActionManager::doAction("updateToVariable");
    EXPECT_EQ(field->textField()->text(), "b@example.org");
}

}  // namespace

namespace {

// The match is exact: the pixel must be fully opaque and have just this colour. Blended pixels at
// the edges of letters do not count, so the text drawn must be thick enough to have solid ones.
bool hasPixelNear(const rt::BitmapData& picture, uint32_t rgb) {
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            uint32_t p = picture.getPixel32(x, y);
            if ((p >> 24) == 0xFF && (p & 0xFFFFFF) == rgb) return true;
        }
    return false;
}

TEST_F(MenuControls, AButtonExportsItselfInItsColourAndInItsHoverColour) {
    auto button = std::dynamic_pointer_cast<CustomButton>(only(
        R"(<item type="button" medium="text" text="MMMM" fontsize="30" color="0x0000FF" rollover="0xFF0000"
            width="120" height="40" src="out/play.png" srcOver="out/playOver.png"/>)"));
    ASSERT_TRUE(button);
    auto records = button->exportPNG();
    // The order matters to the checks below: the first record is the normal look under src, the
    // second the hover look under srcOver. Both have the size of the item's box and not of its
    // text.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].imagePath, "out/play.png");
    EXPECT_EQ(records[1].imagePath, "out/playOver.png");
    for (const auto& r : records) {
        ASSERT_TRUE(r.imageData);
        EXPECT_EQ(r.imageData->width(), 120);
        EXPECT_EQ(r.imageData->height(), 40);
    }
    EXPECT_TRUE(hasPixelNear(*records[0].imageData, 0x0000FF));
    EXPECT_FALSE(hasPixelNear(*records[0].imageData, 0xFF0000));
    EXPECT_TRUE(hasPixelNear(*records[1].imageData, 0xFF0000));
    // Making the hover picture must not leave the button in its hover colour on the screen.
    EXPECT_EQ(colour(button), 0x0000FFu) << "the button shows its own colour again";
    // Built last, because this call replaces the menu that held the button. A static item has
    // nothing to export and gives an empty list.
    EXPECT_TRUE(only(R"(<item type="static" medium="text" text="x"/>)")->exportPNG().empty());
}

}  // namespace
