/*
 * Checks how menu items turn their XML attributes into visibility, enabling, texts, filters,
 * colours and animation. Many tests build one item through only(), set a GameState variable, run a
 * frame and read the item back, because the visibility and enabling rules are applied frame by
 * frame. What is settled while the screen is made, such as host lists and states, needs its
 * variables set before the render. Other tests draw the item into a bitmap to read a pixel, or
 * swap screens to see that nothing keeps running.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MenuFixture.h"
#include "menu/CustomBar.h"
#include "menu/CustomButton.h"
#include "menu/CustomTextInput.h"
#include "rt/display/BitmapData.h"
#include "rt/display/DropShadowFilter.h"
#include "rt/text/TextField.h"

namespace {

using wrenfold::core::ActionManager;
using wrenfold::core::GameState;
using wrenfold::menu::MenuItemBase;

class MenuItems : public gametest::MenuFixture {
protected:
    // Takes the first holder of the list, so the XML must give at least one item; front() on an
    // empty list is undefined.
    std::shared_ptr<MenuItemBase> only(const std::string& itemXml) {
        menus("<menu id=\"root\">" + itemXml + "</menu>");
        manager->renderMenu("root");
        return manager->currentMenu()->menuList().front()->myItem();
    }
};

TEST_F(MenuItems, VisibilityFollowsItsVariableByLooseEquality) {
    struct Case {
        rt::Value value;
        int shown;  // 1 shown, 0 hidden, -1 left as it was
    };
    // The texts "1" and " 1 " count as true and the empty text as false, but 2, other words and an
    // unset variable match neither side and leave the item as it was.
    const Case cases[] = {
        {"true", 1}, {"false", 0}, {"1", 1},    {"0", 0},     {"", 0}, {true, 1},  {false, 0},        {1, 1},
        {0, 0},      {1.0, 1},     {"yes", -1}, {"TRUE", -1}, {2, -1}, {" 1 ", 1}, {rt::Value(), -1},
    };
    for (const char* rule : {"flag", "!flag"}) {
        bool reversed = rule[0] == '!';
        auto item = only(std::string("<item type=\"static\" visibleVar=\"") + rule + "\"/>");
        for (const auto& c : cases) {
            // A value that decides nothing shows only as no change, so each value is tried from
            // both states. The second round sets the same value again, so the rule must act on the
            // frame itself and not just when the variable changes.
            for (bool before : {true, false}) {
                item->setVisible(before);
                GameState::set("flag", c.value);
                frame();
                // With "!flag" and the text "false", shown is 0, so the comparison with 1 is
                // false, which differs from reversed, and the item is expected visible. Undecided
                // values ignore the reversal.
                bool want = c.shown < 0 ? before : (c.shown == 1) != reversed;
                EXPECT_EQ(item->visible(), want) << rule << " = " << c.value.toString() << " (type "
                                                 << static_cast<int>(c.value.type()) << "), was " << before;
            }
        }
    }
}

TEST_F(MenuItems, EnablingReadsOnlyTheTextsTrueAndFalse) {
    auto item = only(R"(<item type="static" enableVar="on"/>)");
    struct Step {
        rt::Value value;
        bool active;
    };
    // The order matters: a value that is not the text true or false keeps the state of the step
    // before, so the boolean true stays inactive after "false" and the number 0 stays active after
    // "true".
    const Step steps[] = {{"false", false}, {true, false}, {"true", true},
                          {false, true},    {0, true},     {"false", false}};
    for (const auto& s : steps) {
        GameState::set("on", s.value);
        frame();
        EXPECT_EQ(item->active(), s.active) << s.value.toString();
    }
    auto reversed = only(R"(<item type="static" enableVar="!on"/>)");
    GameState::set("on", "true");
    frame();
    EXPECT_FALSE(reversed->active());
}

TEST_F(MenuItems, HostListsDecideVisibilityAndHideOnHostWins) {
    GameState::set("host", "example.com");
    menus(R"(<menu id="root">
        <item type="static" name="on" visibleOnHost="a.com,example.com"/>
        <item type="static" name="off" visibleOnHost="a.com"/>
        <item type="static" name="both" visibleOnHost="example.com" hideOnHost="example.com"/>
      </menu>)");
    manager->renderMenu("root");
    // No frame has run: host lists are already settled by the render.
    EXPECT_TRUE(item("on")->visible());
    EXPECT_FALSE(item("off")->visible());
    EXPECT_FALSE(item("both")->visible());
}

TEST_F(MenuItems, StatesGiveTheirValuesTheLaterMatchWinning) {
    GameState::set("mode", "b");
    GameState::set("other", "1");
    auto item = only(R"(
      <item type="static" medium="text" varName="mode" text="plain" font="Arial" fontsize="20" width="300" height="60">
        <state varValue="a" text="state a"/>
        <state varValue="b" text="state b" font="Times" fontsize="5"/>
        <state varName="other" varValue="1" text="other one" action="go"/>
        <state varValue="c" text="state c"/>
      </item>)");
    // Both the second and the third state match, and the later one gives the text. The third names
    // its own variable, so it is not tested against the item's varName.
    EXPECT_EQ(item->lastText(), "other one");
    EXPECT_EQ(item->myAction(), "go");
    auto format = item->textField()->defaultTextFormat();
    // The third state names no font, so Times and 5 from the matching second state would show here
    // if states could set them.
    EXPECT_EQ(format.font, "Arial") << "a state's font does not apply";
    EXPECT_EQ(format.size, 20.0);
}

TEST_F(MenuItems, TextsAreSubstitutedBrokenAtBackslashNAndShrunkToFit) {
    GameState::set("who", "Wren");
    menus(R"(<menu id="root">
        <item type="static" medium="text" name="plain" width="300" height="100"/>
        <item type="static" medium="text" name="sub" text="Hi {who}\nthere {nobody}" width="300" height="100"/>
        <item type="static" medium="text" name="long" fontsize="40" width="60" height="30"
              text="A sentence far too long to fit into such a small box at forty points"/>
        <item type="static" medium="text" name="tiny" fontsize="12" width="2" height="2" text="WWWW"/>
      </menu>)");
    manager->renderMenu("root");
    EXPECT_EQ(item("plain")->lastText(), "default text");
    // The raw string passes a backslash and an n, which the item turns into a real line break; an
    // unset variable reads as null.
    EXPECT_EQ(item("sub")->lastText(), "Hi Wren\nthere null");
    EXPECT_EQ(item("sub")->textField()->numLines(), 2);
    auto fitted = item("long")->textField();
    auto size = fitted->getTextFormat().size;
    ASSERT_TRUE(size);
    EXPECT_LT(*size, 40);
    EXPECT_GE(*size, 3);
    EXPECT_LE(fitted->textWidth(), 60);
    EXPECT_LE(fitted->textHeight(), 30);
    EXPECT_EQ(item("tiny")->textField()->getTextFormat().size, 3.0) << "never below 3 points";
}

TEST_F(MenuItems, DropShadowsTakeStateModifiersAndFollowUpdateFilters) {
    GameState::set("glow", "off");
    auto item = only(R"(
      <item type="static" medium="rect" width="10" height="10">
        <filter type="dropShadow" distance="3" color="0x00FF00"><stateModifier varName="glow" varValue="on" distance="9"/></filter>
        <filter type="glow"/>
      </item>)");
    ASSERT_EQ(item->filters().size(), 1u) << "only drop shadows";
    auto shadow = std::dynamic_pointer_cast<rt::DropShadowFilter>(item->filters()[0]);
    EXPECT_DOUBLE_EQ(shadow->distance, 3);
    EXPECT_EQ(shadow->color, 0x00FF00u);
    EXPECT_DOUBLE_EQ(shadow->blurX, 5);
    EXPECT_DOUBLE_EQ(shadow->strength, 2);
    GameState::set("glow", "on");
    // The changed variable takes effect through this action. The filter is fetched again because
    // the old pointer may no longer be the one the item uses.
    ActionManager::doAction("updateFilters");
    shadow = std::dynamic_pointer_cast<rt::DropShadowFilter>(item->filters()[0]);
    EXPECT_DOUBLE_EQ(shadow->distance, 9);
}

TEST_F(MenuItems, FadeInAfterItsDelay) {
    auto item =
        only(R"(<item type="static" medium="rect" width="10" height="10" alpha="0.5" fadeInAfter="2"/>)");
    // 10 ms short of the 2 s delay nothing shows yet; 1090 ms past it the fade has ended.
    runtime_->advance(1990);
    EXPECT_DOUBLE_EQ(item->alpha(), 0);
    runtime_->advance(1100);
    EXPECT_DOUBLE_EQ(item->alpha(), 1) << "to full opacity, not to its alpha";
}

TEST_F(MenuItems, MissingPictureLeavesTheItemEmptyAndUnruled) {
    GameState::set("flag", "false");
    auto item =
        only(R"(<item type="static" medium="bitmap" src="images/none.png" alpha="0.3" visibleVar="flag"/>)");
    // The flag is false, so a working visibleVar would have hidden the item in this frame.
    frame();
    EXPECT_EQ(item->numChildren(), 0);
    EXPECT_TRUE(item->visible()) << "no per-frame rules without its picture";
    EXPECT_DOUBLE_EQ(item->alpha(), 1);
}

TEST_F(MenuItems, ARectFilledWithABracedColourIsBlack) {
    // The variable holds red, so a black pixel shows that braces are not substituted in a colour.
    GameState::set("c", "0xFF0000");
    auto item = only(R"(<item type="static" medium="rectFilled" color="{c}" width="10" height="10"/>)");
    auto pixels = std::make_shared<rt::BitmapData>(10, 10, true, 0);
    pixels->draw(*item);
    EXPECT_EQ(pixels->getPixel32(5, 5), 0xFF000000u);
}

// A colour is a number made a 32-bit integer (wrapped modulo 2^32), of which the low 24 bits count;
// text that is no number is black.
TEST_F(MenuItems, ColourTextsReadAsWrappedNumbers) {
    // 4294967551 is 2^32 + 255 and wraps to 0x0000FF, blue; -1 wraps to all ones, white; -16777216
    // has only zeros in its low 24 bits. As doubles, 1e130 and -1e300 are multiples of 2^32, so
    // they leave 0.
    struct Case {
        const char* text;
        uint32_t pixel;
    } cases[] = {
        {"0x00FF00", 0xFF00FF00u},  {"16711680", 0xFFFF0000u},   {"4294967551", 0xFF0000FFu},
        {"-16777216", 0xFF000000u}, {"-1", 0xFFFFFFFFu},        {"1e130", 0xFF000000u},
        {"-1e300", 0xFF000000u},    {"no colour", 0xFF000000u},
    };
    for (const auto& c : cases) {
        auto item = only(std::string(R"(<item type="static" medium="rectFilled" color=")") + c.text +
                         R"(" width="10" height="10"/>)");
        auto pixels = std::make_shared<rt::BitmapData>(10, 10, true, 0);
        pixels->draw(*item);
        EXPECT_EQ(pixels->getPixel32(5, 5), c.pixel) << c.text;
    }
}

// What items register must end with their screen: nothing calls into an item that is gone.
TEST_F(MenuItems, NothingReachesTheItemsOfAScreenThatIsGone) {
    menus(R"(
      <menu id="a">
        <item type="static" name="pulse" medium="rect" width="10" height="10" animation="pulse"/>
        <item type="static" name="shadow" medium="rect" width="10" height="10"><filter type="dropShadow"/></item>
        <item type="textInput" name="input" medium="text" editVar="typed" text="abc" width="100" height="20"/>
      </menu><menu id="root"/>)");
    manager->renderMenu("a");
    // Held strongly so that its opacity can be read after the screen is gone; the other two are
    // held weakly to see that they are freed.
    std::shared_ptr<MenuItemBase> pulse = item("pulse");
    std::weak_ptr<MenuItemBase> shadow = item("shadow"), input = item("input");
    runtime_->advance(250);
    EXPECT_LT(pulse->alpha(), 1) << "pulsing";
    manager->renderMenu("root");
    EXPECT_FALSE(ActionManager::hasHandlers("updateFilters"));
    EXPECT_FALSE(ActionManager::hasHandlers("updateToVariable"));
    double alpha = pulse->alpha();
    // Differs from the input's own text "abc", so the last check would notice if the input still
    // wrote to its variable.
    GameState::set("typed", "changed");
    ActionManager::doAction("updateFilters;updateToVariable");
    runtime_->advance(3000);
    EXPECT_DOUBLE_EQ(pulse->alpha(), alpha) << "the pulse stopped with its screen";
    EXPECT_TRUE(shadow.expired());
    EXPECT_TRUE(input.expired());
    EXPECT_EQ(GameState::getText("typed"), "changed");
}

TEST_F(MenuItems, OpacityFollowsThePointersDistance) {
    // A 20 by 20 item at (100, 100): its centre point is (110, 110).
    menus(
        R"(<menu id="root"><item type="static" name="near" medium="rectFilled" x="100" y="100" width="20" height="20">
        <interaction type="alphaMouse" distance="120"/></item></menu>)");
    manager->renderMenu("root");
    auto it = item("near");
    struct Case {
        double dx;
        double alpha;
    };
    // Opacity is full up to 40 from the centre and falls evenly to 0 over the next 60: at 70 it is
    // 1 - 30 / 60 = 0.5.
    const Case cases[] = {{0, 1}, {39, 1}, {70, 1 - (70 - 40) / 60.0}, {100, 0}, {119, 0}, {300, 0}};
    for (const auto& c : cases) {
        input->pointerMove({110 + c.dx, 110});
        frame();
        EXPECT_NEAR(it->alpha(), c.alpha, 1e-6) << c.dx;
    }
}

TEST_F(MenuItems, PulseGoesDownAndUpAgain) {
    auto item = only(R"(<item type="static" medium="rect" width="10" height="10" animation="pulse"/>)");
    // Half a cycle takes about 500 ms: down to 0.2, then back to 1 at about 1010 ms.
    runtime_->advance(510);
    EXPECT_NEAR(item->alpha(), 0.2, 0.05);
    runtime_->advance(500);
    EXPECT_NEAR(item->alpha(), 1, 0.05);
}

}  // namespace
