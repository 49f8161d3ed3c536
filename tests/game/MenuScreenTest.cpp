/*
 * Drives a menu manager with small XML menus and checks the order in which screens are built,
 * entered, left and torn down. Each test gives its XML to menus() before a screen is rendered,
 * then reads the state of the current menu or the log. The log ties the steps together: probe
 * items write "item," and their name into it, record actions write "record," and their argument,
 * so one comparison covers the order across both. Later effects, such as timers, are reached by
 * advancing the runtime, and tests with several steps clear the log between them.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "core/GameElement.h"
#include "menu/TimerItem.h"
#include "rt/text/TextField.h"

namespace {

using wrenfold::core::ActionManager;
using wrenfold::core::GameState;

// Records each build of the items that host it.
class RecordingElement : public wrenfold::core::GameElement {
public:
    // Keeps a reference and no copy, so the log has to outlive each call of receiveData.
    explicit RecordingElement(std::vector<std::string>& log) : log_(log) {}
    // Runs while a screen is being built: an item with name="a1" adds "item,a1", in the same form
    // as the entries of the record action.
    void receiveData(const rt::XmlNode& data) override { log_.push_back("item," + data.attr("name")); }

private:
    std::vector<std::string>& log_;
};

class MenuScreens : public gametest::MenuFixture {
protected:
    // The base set-up comes first; the probe and the action are then registered before a test
    // renders a menu that names them.
    void SetUp() override {
        MenuFixture::SetUp();
        wrenfold::core::AssetLibrary::registerGameElement("probe", std::make_shared<RecordingElement>(log));
        // The lambda captures the fixture and looks up manager when the action runs, so it works
        // on the manager the fixture holds at that moment. "showMenu,b" arrives with "b" as a[0].
        ActionManager::registerAction(
            "showMenu", ActionManager::makeHandler(
                            [this](const wrenfold::core::ActionArgs& a) { manager->renderMenu(a[0]); }, 1));
    }
};

TEST_F(MenuScreens, BuildsAndTearsDownInOrder) {
    menus(R"(
      <menu id="a" onLoadAction="record,a-load">
        <exitAction action="record,a-exit1"/>
        <item type="gameElement" id="probe" name="a1"/>
        <timer time="0" action="record,a-timer"/>
        <item type="gameElement" id="probe" name="a2"/>
        <enterAction action="record,a-enter1"/>
        <enterAction action="record,a-enter2"/>
        <exitAction action="record,a-exit2"/>
      </menu>
      <menu id="b"><item type="gameElement" id="probe" name="b1"/><enterAction action="record,b-enter"/></menu>
      <menu id="root"/>)");
    // The XML mixes items, a timer and actions on purpose. Items still come out in document order,
    // then the load action, then the enter actions in their own order.
    manager->renderMenu("a");
    EXPECT_EQ(log, (std::vector<std::string>{"item,a1", "item,a2", "record,a-load", "record,a-enter1",
                                             "record,a-enter2"}))
        << "no exit actions on the first render; the timer fires later, never inside the build";
    // A handle on the first screen, kept so that its lists can still be read after the manager has
    // moved on to b.
    auto first = manager->currentMenu();
    EXPECT_TRUE(first->active());
    EXPECT_EQ(first->timerList().size(), 1u);

    log.clear();
    // Both exit actions of a run before the first item of b is built, so an exit action still
    // finds the old screen in place.
    manager->renderMenu("b");
    EXPECT_EQ(log,
              (std::vector<std::string>{"record,a-exit1", "record,a-exit2", "item,b1", "record,b-enter"}));
    EXPECT_FALSE(first->active());
    EXPECT_TRUE(first->menuList().empty());
    EXPECT_TRUE(first->timerList().empty());
    EXPECT_EQ(screensShown(), 1) << "one screen at a time";

    log.clear();
    // The timer of a has a time of 0, so any advance would have fired it had it survived the
    // change.
    runtime_->advance(100);
    EXPECT_TRUE(log.empty()) << "the old screen's timer was destroyed before it fired";

    log.clear();
    // Asking for the menu already shown is not skipped: its item is built and its enter action
    // runs a second time.
    manager->renderMenu("b");
    EXPECT_EQ(log, (std::vector<std::string>{"item,b1", "record,b-enter"})) << "the same id builds afresh";
}

// A screen's texts can be laid out ahead, a few a frame: in the fonts, sizes and weights its items
// give them (a state's text in its item's format), each menu once, and the screen built after shows
// the same pixels as one built without.
TEST_F(MenuScreens, TextsAreLaidOutAheadInTheFormatsTheirItemsGiveThem) {
    GameState::set("who", "Wren");
    GameState::set("face", "DejaVu Serif");
    // Four texts could be expected from three items and a state, but "empty" has none, so three
    // remain: "plain", "styled" and the state of "styled".
    const std::string level = R"(
      <menu id="level">
        <item type="static" medium="text" name="plain" text="Hello {who}" width="300" height="60"/>
        <item type="static" medium="text" name="styled" text="Score" font="{face}" fontsize="24" bold="true"
              varName="mode" width="300" height="60">
          <state varValue="b" text="Other" font="Times" fontsize="5"/>
        </item>
        <item type="static" medium="text" name="empty" width="300" height="60"/>
      </menu>)";
    // Renders the level and copies the stage's pixels out, four bytes for each of 600 by 1024, so
    // two runs can be compared byte for byte.
    auto draw = [&] {
        manager->renderMenu("level");
        rt::BitmapData picture(600, 1024, true, 0);
        picture.draw(*stage);
        return std::vector<uint8_t>(picture.data(), picture.data() + 600 * 1024 * 4);
    };
    menus("<menu id=\"root\"/>" + level);
    auto unprepared = draw();
    // Takes the first manager off the stage; its screen would otherwise be drawn into the second
    // picture as well.
    stage->removeChild(manager);

    menus("<menu id=\"root\"/>" + level);
    auto ahead = manager->textsAhead("level");
    ASSERT_EQ(ahead.size(), 3u);
    // The text is taken with its variables filled in: {who} has already become "Wren".
    EXPECT_EQ(ahead[0].text, "Hello Wren");
    EXPECT_EQ(ahead[1].text, "Score");
    EXPECT_EQ(ahead[2].text, "Other");
    // The state asks for Times at size 5, yet its text is measured in the item's own font at 24.
    EXPECT_EQ(ahead[2].format.font, ahead[1].format.font) << "a state's font does not apply";
    EXPECT_EQ(ahead[2].format.size, ahead[1].format.size);
    EXPECT_EQ(ahead[1].width, 300);

    EXPECT_FALSE(manager->textsPrepared("level"));
    manager->prepareTexts("level");
    // True as soon as the menu has been asked for, while its three texts still wait. Use
    // textsToPrepare to learn whether the layout work is done.
    EXPECT_TRUE(manager->textsPrepared("level"));
    EXPECT_EQ(manager->textsToPrepare(), 3u);
    manager->prepareTexts("level");
    EXPECT_EQ(manager->textsToPrepare(), 3u) << "each menu's texts once";
    // The limit of ten frames keeps the loop from running forever if the queue does not shrink;
    // the check after it then reports the failure.
    for (int i = 0; i < 10 && manager->textsToPrepare() > 0; ++i) frame();
    EXPECT_EQ(manager->textsToPrepare(), 0u) << "laid out over the next frames";
    manager->prepareTexts("level");
    EXPECT_EQ(manager->textsToPrepare(), 0u);
    EXPECT_EQ(draw(), unprepared) << "the screen shows the same with its texts laid out ahead";

    // The built items take the formats laid out ahead.
    for (auto [name, index] : {std::pair{"plain", 0}, std::pair{"styled", 1}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(item(name));
        const auto& built = item(name)->textField()->defaultTextFormat();
        EXPECT_EQ(built.font, ahead[index].format.font);
        EXPECT_EQ(built.size, ahead[index].format.size);
        // Bold is optional in a format. Unset counts as false here, so "plain", which gives no
        // bold, matches whether the field is unset or false.
        EXPECT_EQ(built.bold.value_or(false), ahead[index].format.bold.value_or(false));
    }
    EXPECT_EQ(*ahead[1].format.font, "DejaVu Serif");
}

// A table of lookups. The first menu with the asked id wins; without one the root menu is shown,
// found by its id or, for root alone, by its label.
TEST_F(MenuScreens, UnknownNamesFallBackToTheRootMenu) {
    struct Case {
        const char* what;
        const char* menus;
        // Goes into "menuAppend" and is put in front of both the asked name and "root".
        const char* prefix;
        const char* asked;
        const char* shown;  // the `tag` of the menu shown
    };
    const Case cases[] = {
        {"known id", R"(<menu id="x" tag="x"/><menu id="root" tag="r"/>)", "", "x", "x"},
        {"unknown id", R"(<menu id="x" tag="x"/><menu id="root" tag="r"/>)", "", "nope", "r"},
        {"first of two", R"(<menu id="x" tag="x1"/><menu id="x" tag="x2"/><menu id="root"/>)", "", "x", "x1"},
        {"label root", R"(<menu id="x" tag="x"/><menu id="title" label="root" tag="t"/>)", "", "nope", "t"},
        {"root by label", R"(<menu id="title" label="root" tag="t"/>)", "", "root", "t"},
        {"label only for root", R"(<menu id="title" label="x" tag="t"/><menu id="root" tag="r"/>)", "", "x",
         "r"},
        {"prefix", R"(<menu id="x" tag="x"/><menu id="p_x" tag="px"/><menu id="p_root" tag="pr"/>)", "p_",
         "x", "px"},
        {"prefix fallback", R"(<menu id="root" tag="r"/><menu id="p_root" tag="pr"/>)", "p_", "y", "pr"},
        {"null mode", R"(<menu id="root" tag="r"/>)", "", "null", "r"},
    };
    for (const auto& c : cases) {
        // Has to be set before the render, which uses it for the lookup. With "p_", asking for "y"
        // finds no "p_y" and ends at "p_root", although a plain "root" exists.
        GameState::set("menuAppend", c.prefix);
        menus(c.menus);
        manager->renderMenu(c.asked);
        ASSERT_TRUE(manager->currentMenu()) << c.what;
        EXPECT_EQ(manager->currentMenu()->renderData().attr("tag"), c.shown) << c.what;
        // After "nope" the root menu is on screen, but the variable still reads "nope". It tells
        // what was asked for and not what is shown.
        EXPECT_EQ(GameState::getText("currentMenuName"), c.asked) << c.what << ": the requested name is kept";
    }
}

// The lookup fails before anything is torn down, so the old screen is still active and not merely
// still referenced.
TEST_F(MenuScreens, WithoutAnyRootMenuTheShownScreenStays) {
    menus(R"(<menu id="a" tag="a"/>)");
    manager->renderMenu("a");
    manager->renderMenu("nothing");
    ASSERT_TRUE(manager->currentMenu());
    EXPECT_EQ(manager->currentMenu()->renderData().attr("tag"), "a");
    EXPECT_TRUE(manager->currentMenu()->active());
}

TEST_F(MenuScreens, TimersFireOnceOrRepeatWhileTheirScreenIsShown) {
    menus(R"(
      <menu id="a">
        <timer time="100" action="record,once"/>
        <timer time="50" repeat="true" action="record,tick"/>
        <timer time="130" repeat="true" action="showMenu,b" action2="record,after"/>
      </menu>
      <menu id="b"/><menu id="root"/>)");
    manager->renderMenu("a");
    // Ticks fall at 50 and 100 ms. At 100 ms the single timer is due too, and it comes first, as
    // it does in the XML.
    runtime_->advance(120);
    EXPECT_EQ(log, (std::vector<std::string>{"record,tick", "record,once", "record,tick"}));
    log.clear();
    // Stops at 140 ms, before the tick due at 150, so "after" stands alone in the log.
    runtime_->advance(20);  // 130 ms: the third timer changes screens; its own second action still runs
    EXPECT_EQ(log, (std::vector<std::string>{"record,after"}));
    log.clear();
    // Long enough for twenty more ticks and seven more runs of the third timer, had they not been
    // stopped.
    runtime_->advance(1000);
    EXPECT_TRUE(log.empty()) << "every timer of the left screen is stopped, the repeating ones too";
}

// The second render happens inside the first one. It leaves a, which runs its exit action, and
// completes b; when control returns to a, its remaining enter action is dropped, so "a-late" does
// not appear.
TEST_F(MenuScreens, AnEntryActionThatShowsAnotherMenuEndsTheBuildOfItsOwn) {
    menus(R"(
      <menu id="a"><enterAction action="showMenu,b"/><enterAction action="record,a-late"/>
        <exitAction action="record,a-exit"/></menu>
      <menu id="b"><enterAction action="record,b-enter"/></menu><menu id="root"/>)");
    manager->renderMenu("a");
    EXPECT_EQ(log, (std::vector<std::string>{"record,a-exit", "record,b-enter"}));
    EXPECT_EQ(manager->currentMenu()->renderData().attr("id"), "b");
    EXPECT_EQ(screensShown(), 1);
}

TEST_F(MenuScreens, HoldersArePlacedOnceAndFollowTheirOwnSwitches) {
    GameState::set("left", "40");
    menus(R"(<menu id="root">
        <item type="static" name="placed" x="{left}*2" y="7"/>
        <item type="static" name="yes" visible="yes"/>
        <item type="static" name="no" mouseEnabled="no"/>
        <item type="static" name="off" mouseEnabled="false"/>
        <item type="noSuchType" name="unknown" x="5"/>
      </menu>)");
    manager->renderMenu("root");
    const auto& list = manager->currentMenu()->menuList();
    // The item of unknown type still gets a holder, so list positions match the order in the XML.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_DOUBLE_EQ(list[0]->x(), 80);
    EXPECT_DOUBLE_EQ(list[0]->y(), 7);
    // A second evaluation would move the holder to 200.
    GameState::set("left", "100");
    frame();
    EXPECT_DOUBLE_EQ(list[0]->x(), 80) << "evaluated once";
    // The two switches read odd values in opposite ways: a given "visible" hides unless it is
    // "true", while "mouseEnabled" stays on unless it is "false".
    EXPECT_FALSE(list[1]->visible()) << "only \"true\" shows";
    EXPECT_TRUE(list[2]->mouseEnabled());
    EXPECT_FALSE(list[3]->mouseEnabled());
    EXPECT_FALSE(list[4]->myItem());
    EXPECT_DOUBLE_EQ(list[4]->x(), 0) << "an unknown type stays empty at the origin";
}

// Only items with both an output path and a size give records, the normal picture before the one
// for the pointer over it. The static text has no path and "sizeless" has no width or height, so
// both are left out.
TEST_F(MenuScreens, ExportGathersTheRecordsOfEveryMenuInOrderAndShowsTheFirstMenuAgain) {
    menus(R"(
      <menu id="root">
        <item type="button" medium="text" text="Play" width="120" height="40" src="out/play.png"
              srcOver="out/playOver.png"/>
        <item type="static" medium="text" text="no picture of its own"/>
      </menu>
      <menu id="options">
        <item type="button" medium="text" text="Back" width="80" height="30" src="out/back.png"
              srcOver="out/backOver.png"/>
        <item type="button" medium="text" text="sizeless" src="out/none.png"/>
      </menu>)");
    manager->renderMenu("root");
    auto records = manager->exportPNGs();
    std::vector<std::string> paths;
    for (const auto& r : records) {
        paths.push_back(r.imagePath);
        ASSERT_TRUE(r.imageData) << r.imagePath;
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"out/play.png", "out/playOver.png", "out/back.png",
                                               "out/backOver.png"}));
    // The third record is "out/back.png", and its picture takes the 80 by 30 given on the item.
    EXPECT_EQ(records[2].imageData->width(), 80);
    EXPECT_EQ(records[2].imageData->height(), 30);
    EXPECT_EQ(manager->currentMenu()->renderData().attr("id"), "root");
    EXPECT_EQ(screensShown(), 1) << "the menus shown for the export are gone again";
}

}  // namespace
