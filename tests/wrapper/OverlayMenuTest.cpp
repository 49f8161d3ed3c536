// The overlay menus: which item takes a tap, how a button rewrites and dispatches its action, the
// text rules, rollover looks, which presses a button's release answers, and a button whose action
// replaces its own menu.
#include <gtest/gtest.h>

#include "OverlayFixture.h"
#include "assets/ActionManager.h"
#include "kmr/net/DeviceSharedObject.h"
#include "rt/core/Listen.h"
#include "rt/display/DropShadowFilter.h"
#include "rt/display/Sprite.h"
#include "rt/input/InputDispatcher.h"
#include "rt/input/MouseEvent.h"
#include "rt/text/TextField.h"
#include "zkgamewrapper/GameConfig.h"
#include "zkgamewrapper/menu/CustomButton.h"
#include "zkgamewrapper/menu/MenuItem.h"
#include "zkgamewrapper/menu/MenuScreen.h"
#include "zkgamewrapper/menu/MenuScreenManager.h"
#include "zkgamewrapper/overlays/OverlayManager.h"
#include "zkgamewrapper/overlays/XMLOverlay.h"

using brindlecove::assets::ActionArgs;
using brindlecove::assets::ActionManager;
using brindlecove::zkgamewrapper::GameConfig;
using brindlecove::zkgamewrapper::menu::CustomButton;
using brindlecove::zkgamewrapper::menu::MenuItemBase;
using brindlecove::zkgamewrapper::overlays::OverlayManager;
using brindlecove::zkgamewrapper::overlays::XMLOverlay;
using overlaytest::promotionXml;

namespace {

// It gives no size, alignment or background, so the item coordinates in a menu are also the stage
// coordinates to tap, and a tap beside the items meets nothing of the overlay.
const char* kShowEverywhere = "<config visibleOn=\"here\"/>";

class OverlayMenuTest : public overlaytest::OverlayFixture {
protected:
    /// Registers overlay `name` with these menus, loads it and shows it at 0,0 of the stage.
    std::shared_ptr<XMLOverlay> show(const std::string& name, const std::string& menus,
                                     const std::string& config = kShowEverywhere) {
        // The module must be on disk before the overlay is registered, and loading must have ended
        // before the location is reported, so that the overlay can open at once.
        writeOverlay(name, promotionXml(config, menus));
        OverlayManager::registerOverlay(name);
        settle();
        OverlayManager::checkOverlaysWithGameLocation("here");
        auto overlay = OverlayManager::getInstance()->overlay(name);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot be
        // used in a function that returns one.
        EXPECT_TRUE(overlay && overlay->shown());
        return overlay;
    }
    void recordHits() {
        // Keeps just the first argument: "hit,under" records "under", and a bare "hit" records an
        // empty string. An empty hits_ therefore means that no "hit" action ran at all.
        ActionManager::registerAction("hit", ActionManager::makeHandler([this](const ActionArgs& a) {
                                          hits_.push_back(a.empty() ? "" : a[0]);
                                      }));
    }
    /// The built item of the menu's n-th item element.
    static std::shared_ptr<MenuItemBase> item(const XMLOverlay& overlay, size_t n) {
        // The index follows the order of the item elements, and at() throws for an n past the end
        // instead of reading beyond the list.
        return overlay.menuManager()->currentMenu()->menuList.at(n)->myItem;
    }
    // Reads the id from the XML element that the current screen was built from. It is looked up on
    // each call because an action may have replaced the screen since the last one.
    std::string currentMenuId(const XMLOverlay& overlay) const {
        return overlay.menuManager()->currentMenu()->renderData.attr("id");
    }
    std::vector<std::string> hits_;
};

TEST_F(OverlayMenuTest, TheTopmostItemUnderThePointerTakesTheTap) {
    recordHits();
    // Later items lie above earlier ones. The first button covers 400 by 200 and the others each
    // lie over part of it, so a tap there yields "under" unless the item above takes it. The last
    // item, of an unknown type, spans the whole button: if it built anything, it would block the
    // points that expect "under" or "picture".
    auto overlay = show("layers", R"(<menu id="root">
        <item type="button" medium="rect" x="0" y="0" width="400" height="200" action="hit,under"/>
        <item type="static" medium="rectFilled" x="0" y="0" width="100" height="100" color="0x223344"/>
        <item type="static" medium="text" x="100" y="0" width="100" height="100" text="lets taps through" mouseEnabled="false"/>
        <item type="static" medium="rectFilled" x="200" y="0" width="100" height="100" visible="false"/>
        <item type="button" medium="bitmap" source="pic.png" x="300" y="0" width="90" height="90" action="hit,picture"/>
        <item type="static" medium="rectFilled" x="0" y="150" width="100" height="50" action="hit,static"/>
        <item type="other" medium="rectFilled" x="0" y="0" width="400" height="200"/>
      </menu>)");
    struct Case {
        double x, y;
        std::vector<std::string> hits;
    } cases[] = {
        {50, 50, {}},                // a panel above the button blocks it
        {150, 50, {"under"}},        // mouseEnabled="false" lets the tap through
        {250, 50, {"under"}},        // an invisible item takes nothing
        {320, 20, {"picture"}},      // a picture button placed later lies above the tap area
        {360, 60, {"under"}},        // a picture keeps its own size: 40 by 40, not 90 by 90
        {50, 170, {}},               // a static item's action has no effect
        {390, 190, {"under"}},       // an item of another type builds nothing
        {450, 100, {}},              // outside every item, without a background
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Without this a hit from the previous point would count for the next one.
        hits_.clear();
        tap(c.x, c.y);
        EXPECT_EQ(hits_, c.hits);
    }
}

TEST_F(OverlayMenuTest, AButtonFillsPlaceholdersAndNamesItsOwnMenusWhileEnterActionsRunAsWritten) {
    GameConfig::set("notifyChannel", "chan");
    // The setVar action has no effect without a device store, so one must exist before the button
    // is tapped.
    auto store = kmr::net::DeviceSharedObject::prefetch("kudi", "pkg", "desktop");
    recordHits();
    // In the button's action "showMenu,102" becomes the manager's own "showMenupromo,102" and
    // {notifyChannel} becomes "chan", so the store gets "false" under "chan". The enter actions of
    // menu 102 are not rewritten: "hit" receives the braces literally, and the plain "showMenu"
    // has no handler, which is why menu 102 stays open.
    auto overlay = show("promo", R"(<menu id="root">
          <item type="button" medium="rect" width="200" height="100" action="showMenu,102;setVar,{notifyChannel},false"/>
          <item type="button" medium="rect" y="100" width="200" height="100"/>
        </menu>
        <menu id="102">
          <enterAction action="hit,{notifyChannel}"/>
          <enterAction action="showMenu,root"/>
        </menu>)");
    EXPECT_EQ(currentMenuId(*overlay), "root");
    tap(50, 150);  // no action: "undefined", which nothing handles
    EXPECT_TRUE(logged("Unhandled action: undefined"));
    tap(50, 50);
    EXPECT_EQ(currentMenuId(*overlay), "102");
    EXPECT_EQ(store->data()->get("chan").toString(), "false");
    EXPECT_EQ(hits_, std::vector<std::string>{"{notifyChannel}"});
    EXPECT_TRUE(logged("Unhandled action: showMenu"));
    // The manager's own action switches menus; a menu id that names nothing leaves an empty menu.
    ActionManager::doAction("showMenupromo,root");
    EXPECT_EQ(currentMenuId(*overlay), "root");
    ActionManager::doAction("showMenupromo,nothing");
    EXPECT_TRUE(overlay->menuManager()->currentMenu()->menuList.empty());
}

TEST_F(OverlayMenuTest, AButtonWhoseActionReplacesItsOwnMenuFinishesItsPiecesOnLiveObjects) {
    // Under the sanitizers: each "showMenu" disposes the screen that holds the tapped button.
    recordHits();
    // The first "showMenu,two" already replaces the button's screen, and the enter action of "two"
    // leads straight back to a new "root". The remaining pieces still have to run, down to
    // "hit,after". The enter action spells out "showMenuswap" because enter actions get no
    // rewriting. The button in "two" lies at the tapped place too, so a stray "two" in the hits
    // would mean that it took the same tap.
    auto overlay = show("swap", R"(<menu id="root">
          <item type="button" medium="rect" width="200" height="100" action="showMenu,two;showMenu,root;showMenu,two;hit,after"/>
        </menu>
        <menu id="two">
          <enterAction action="showMenuswap,root"/>
          <item type="button" medium="rect" width="200" height="100" action="hit,two"/>
        </menu>)");
    // Keeps hold of the screen with the tapped button, so that its flag can be read once it has
    // been replaced.
    auto before = overlay->menuManager()->currentMenu();
    tap(50, 50);
    EXPECT_EQ(hits_, std::vector<std::string>{"after"});
    // The menu id is "root" both before and after the tap, so it cannot tell the old screen from
    // the new one; the active flag does.
    EXPECT_FALSE(before->active);
    EXPECT_EQ(currentMenuId(*overlay), "root");  // "two" went straight back through its enter action
    EXPECT_TRUE(overlay->menuManager()->currentMenu()->active);
    // Four screens are built in turn after the first, and the replaced ones must leave the display
    // list and not pile up behind the current one.
    EXPECT_EQ(overlay->menuManager()->numChildren(), 1);
}

TEST_F(OverlayMenuTest, AReleaseOverAButtonActsWhereverThePressBeganOnceTheButtonWasUp) {
    recordHits();
    // A game object outside the overlay's box that stops its own presses.
    auto game = std::make_shared<rt::Sprite>();
    // The strip from y 300 to 400 does not touch the button, which ends at y 100, so the press at
    // 50,350 lands on the game object and the release at 50,50 on the button.
    game->graphics().beginFill(0x336699, 1);
    game->graphics().drawRect(0, 300, 400, 100);
    game->graphics().endFill();
    rt::listen(*game, rt::MouseEvent::MOUSE_DOWN, game, "stops",
               [](rt::Sprite&, rt::Event& e) { e.stopImmediatePropagation(); });
    // Index 0 puts it beneath what is already on the stage, and the overlay opens afterwards.
    stage_->addChildAt(game, 0);
    show("press", R"(<menu id="root">
          <item type="button" medium="rect" width="200" height="100" action="hit,button"/>
        </menu>)");
    struct Case {
        const char* what;
        // What counts is where the path ends. In {50,50}, {300,50}, {60,60} the pointer leaves the
        // button and returns, so the release acts; in {50,50}, {300,50} it ends outside and
        // nothing runs.
        std::vector<rt::Point> path;  // press at the first point, moves, release at the last
        std::vector<std::string> hits;
    } cases[] = {
        {"on the button", {{50, 50}}, {"button"}},
        {"beside it, released over it", {{300, 50}, {50, 50}}, {"button"}},
        {"on a game object that keeps its presses", {{50, 350}, {50, 50}}, {"button"}},
        {"out and back in", {{50, 50}, {300, 50}, {60, 60}}, {"button"}},
        {"on it, released beside it", {{50, 50}, {300, 50}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hits_.clear();
        rt::InputDispatcher input(stage_);
        input.pointerMove(c.path.front());
        input.pointerDown(c.path.front());
        // The loop starts with the point already pressed, so a path of one point gets a move that
        // changes nothing and is released where it was pressed.
        for (const auto& p : c.path) input.pointerMove(p);
        input.pointerUp(c.path.back());
        EXPECT_EQ(hits_, c.hits);
    }
    // A button that comes up while the finger is already down waits for the next press.
    OverlayManager::checkOverlaysWithGameLocation("elsewhere");
    hits_.clear();
    rt::InputDispatcher input(stage_);
    input.pointerMove({50, 50});
    input.pointerDown({50, 50});
    // The overlay opens between press and release, which puts its button under a pointer that is
    // already down. The release that follows must not set it off.
    OverlayManager::checkOverlaysWithGameLocation("here");
    input.pointerUp({50, 50});
    EXPECT_TRUE(hits_.empty());
    // A complete tap works again, so just the press that was under way is left out.
    tap(50, 50);
    EXPECT_EQ(hits_, std::vector<std::string>{"button"});
}

TEST_F(OverlayMenuTest, TextsAreCooperBlackWithPlaceholdersLineBreaksAndVerticalCentring) {
    GameConfig::set("who", "two");
    // The string is raw, so the first text holds a backslash and an n, which the menu turns into a
    // line break, while &#10; is already a line break once the XML is parsed. An unset {nobody}
    // becomes "null", a missing text attribute gives "default text", and the font attribute is
    // overruled by Cooper Black.
    auto overlay = show("texts", R"(<menu id="root">
          <item type="static" medium="text" width="300" height="120" fontsize="20" font="Arial" color="0x00FF00" text="Line one\nLine {who}"/>
          <item type="static" medium="text" width="300" height="40" text="{nobody}&#10;next"/>
          <item type="static" medium="text" width="300" height="40"/>
        </menu>)");
    auto first = item(*overlay, 0)->textField();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(), "Line one\nLine two");
    EXPECT_EQ(first->defaultTextFormat().font.value_or(""), "Cooper Black");
    EXPECT_EQ(first->textColor(), 0x00FF00u);
    // Centred in the height of the item, then raised by one: a text 48 high in the box of 120
    // would sit at (120 - 48) / 2 - 1 = 35.
    EXPECT_NEAR(first->y(), (120 - first->textHeight()) / 2 - 1, 0.01);
    EXPECT_GT(first->textHeight(), 30) << "two lines";
    EXPECT_EQ(item(*overlay, 1)->textField()->text(), "null\nnext");
    EXPECT_EQ(item(*overlay, 2)->textField()->text(), "default text");
}

TEST_F(OverlayMenuTest, ATextButtonAndItsShadowTakeTheirRolloverLookWhileThePointerIsOver) {
    auto overlay = show("hover", R"(<menu id="root">
          <item type="button" medium="text" x="10" y="10" width="200" height="40" color="0x00FF00" rollover="0xFF0000" text="Close">
            <filter type="dropShadow" distance="4"><rollover distance="9" color="0x123456" alpha=".5"/></filter>
            <filter type="glow"/>
          </item>
        </menu>)");
    auto button = std::dynamic_pointer_cast<CustomButton>(item(*overlay, 0));
    ASSERT_TRUE(button);
    // Fetched again on each call, so the checks see the filter the button holds at that moment,
    // whether a rollover changes the old one or puts a new one in its place.
    auto shadow = [&] { return std::dynamic_pointer_cast<rt::DropShadowFilter>(button->filters().at(0)); };
    // Must come before the first call of shadow(), whose at(0) would throw on an empty list.
    ASSERT_EQ(button->filters().size(), 1u) << "only a drop shadow makes a filter";
    EXPECT_EQ(shadow()->distance, 4);
    EXPECT_EQ(shadow()->color, 0u);
    rt::InputDispatcher input(stage_);
    input.pointerMove({50, 25});
    EXPECT_TRUE(button->mouseIsOver);
    EXPECT_EQ(button->textField()->textColor(), 0xFF0000u);
    EXPECT_EQ(shadow()->distance, 9);
    EXPECT_EQ(shadow()->color, 0x123456u);
    EXPECT_DOUBLE_EQ(shadow()->alpha, 0.5);
    // The button spans 10 to 210 by 10 to 50, so this point is well outside it and the original
    // colour and distance must return.
    input.pointerMove({600, 400});
    EXPECT_FALSE(button->mouseIsOver);
    EXPECT_EQ(button->textField()->textColor(), 0x00FF00u);
    EXPECT_EQ(shadow()->distance, 4);
}

TEST(OverlayMenuFilter, ADropShadowStartsFromItsDefaults) {
    // Building a filter needs nothing but its XML element, hence a plain test without stage or
    // runtime. The three elements cover the defaults, single attributes replacing them, and a type
    // that yields a null filter.
    auto doc = rt::XmlDocument::parse(R"(<f><filter type="dropShadow"/><filter type="dropShadow" angle="90" quality="1" blurX="2"/><filter type="bevel"/></f>)");
    auto filters = doc->root().children("filter");
    auto plain = MenuItemBase::getBitmapFilter(filters[0]);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->distance, 0);
    EXPECT_EQ(plain->angle, 45);
    EXPECT_EQ(plain->color, 0u);
    EXPECT_EQ(plain->alpha, 1);
    EXPECT_EQ(plain->blurX, 5);
    EXPECT_EQ(plain->blurY, 5);
    EXPECT_EQ(plain->strength, 2);
    EXPECT_EQ(plain->quality, 3);
    EXPECT_FALSE(plain->inner || plain->knockout);
    auto set = MenuItemBase::getBitmapFilter(filters[1], true);  // no rollover child: as it is
    EXPECT_EQ(set->angle, 90);
    EXPECT_EQ(set->quality, 1);
    EXPECT_EQ(set->blurX, 2);
    EXPECT_FALSE(MenuItemBase::getBitmapFilter(filters[2]));
}

}  // namespace
