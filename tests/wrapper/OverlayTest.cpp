// Promotion overlays: the ovr items, placing and scaling the box in both orientations, showing and
// hiding by location, the pending and failed states, layering, the background, the first menu by a
// stored value and the overlay actions' guards.
#include <gtest/gtest.h>

#include "OverlayFixture.h"
#include "assets/ActionManager.h"
#include "kmr/net/DeviceSharedObject.h"
#include "rt/display/Sprite.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/GameConfig.h"
#include "zkgamewrapper/QuickLaunchManager.h"
#include "rt/ext/ExtensionRegistry.h"
#include "rt/ext/ScriptedProvider.h"
#include "rt/text/TextField.h"
#include "zkgamewrapper/menu/MenuItem.h"
#include "zkgamewrapper/menu/MenuItemBase.h"
#include "zkgamewrapper/menu/MenuScreen.h"
#include "zkgamewrapper/menu/MenuScreenManager.h"
#include "zkgamewrapper/overlays/OverlayManager.h"
#include "zkgamewrapper/overlays/XMLOverlay.h"

using brindlecove::assets::ActionManager;
using brindlecove::zkgamewrapper::ALSettings;
using brindlecove::zkgamewrapper::GameConfig;
using brindlecove::zkgamewrapper::WrapperState;
using brindlecove::zkgamewrapper::overlays::OverlayManager;
using brindlecove::zkgamewrapper::overlays::XMLOverlay;
using kmr::net::DeviceSharedObject;
using overlaytest::promotionXml;

namespace {

// "root" has a 10 by 10 panel in its corner that can be hit, while 101 and 102 are empty and can
// be told apart by their ids alone.
const char* kMenus = R"(<menu id="root"><item type="static" medium="rectFilled" width="10" height="10"/></menu>
                        <menu id="101"/><menu id="102"/>)";

class OverlayTest : public overlaytest::OverlayFixture {
protected:
    // Several overlays may be registered under one name; nth picks among them in list order. The
    // counter moves only on a matching name, because && skips seen++ otherwise, so nth = 1 is the
    // second match. Null when there are not that many.
    std::shared_ptr<XMLOverlay> overlay(const std::string& name, size_t nth = 0) const {
        size_t seen = 0;
        for (const auto& o : OverlayManager::getInstance()->overlays())
            if (o->overlayName() == name && seen++ == nth) return o;
        return nullptr;
    }
    std::string menuShown(const XMLOverlay& o) const {
        return o.menuManager()->currentMenu()->renderData.attr("id");
    }
    // Replaces the settings loaded in SetUp, under the same application id. A test that resets
    // class state between its cases has to call this again. With an empty string the description
    // simply holds no texts.
    void settings(const std::string& texts) {
        ALSettings::loadXML("<application><id>com.brindlecove.sample</id><description>" + texts +
                            "</description></application>");
    }
};

// A name alone leaves both alignments at "useDefault" and aligned false. Once there is a comma, a
// missing or blank field becomes an empty string and not "useDefault": "notifyDynamic,,right"
// gives "" and "right". Fields after the third are ignored.
TEST(OverlayEntry, TheFieldsOfAnOvrItemAreNameThenVerticalThenHorizontal) {
    struct Case {
        const char* item;
        const char *name, *vertical, *horizontal;
        bool aligned;
    } cases[] = {
        {"notifyDynamic", "notifyDynamic", "useDefault", "useDefault", false},
        {"notifyDynamic,bottom,center", "notifyDynamic", "bottom", "center", true},
        {"notifyDynamic,bottom", "notifyDynamic", "bottom", "", true},
        {"notifyDynamic,,right", "notifyDynamic", "", "right", true},
        {"a,top,left,extra", "a", "top", "left", true},
        {"", "", "useDefault", "useDefault", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        auto e = OverlayManager::parseEntry(c.item);
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.vertical, c.vertical);
        EXPECT_EQ(e.horizontal, c.horizontal);
        EXPECT_EQ(e.aligned, c.aligned);
    }
}

TEST_F(OverlayTest, TheBoxIsPlacedInTheDesignAreaOfEitherOrientation) {
    // A bare "box" uses the config's right and top, as does a field written "useDefault". The
    // design area is 1024 by 600 in landscape, so right is 1024 - 450 = 574, the horizontal centre
    // 287, bottom 600 - 135 = 465 and the vertical centre 232.5. In portrait, 600 by 1024, these
    // become 150, 75 and 889 for right, centre and bottom. A blank or unknown word such as
    // "middle" gives 0, and an unknown orientation is placed as portrait.
    writeOverlay("box", promotionXml(R"(<config visibleOn="here" width="450" height="135" alignX="right" alignY="top"/>)", kMenus));
    struct Case {
        const char* orientation;
        const char* item;
        double x, y;
    } cases[] = {
        {"landscape", "box,bottom,center", 287, 465}, {"landscape", "box,bottom", 0, 465},
        {"landscape", "box", 574, 0},                 {"landscape", "box,center,useDefault", 574, 232.5},
        {"landscape", "box,top,left", 0, 0},          {"landscape", "box,middle,centre", 0, 0},
        {"portrait", "box,bottom,center", 75, 889},   {"portrait", "box,bottom", 0, 889},
        {"portrait", "box", 150, 0},                  {"unknown", "box", 150, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.orientation) + " " + c.item);
        // Set before registering, so that it holds when the box is placed. The stage stays 1024 by
        // 600 throughout, so a y of 889 shows that the design area decides and not the stage.
        WrapperState::ORIENTATION = c.orientation;
        OverlayManager::registerOverlay(c.item);
        settle();
        // The earlier cases' overlays are still registered under the same name, so a search by
        // name would find the first; the last in the list belongs to this case.
        auto o = OverlayManager::getInstance()->overlays().back();
        ASSERT_TRUE(o->loaded());
        EXPECT_DOUBLE_EQ(o->menuX(), c.x);
        EXPECT_DOUBLE_EQ(o->menuY(), c.y);
        EXPECT_DOUBLE_EQ(o->menuManager()->x(), c.x);
        EXPECT_DOUBLE_EQ(o->menuManager()->y(), c.y);
    }
}

TEST_F(OverlayTest, UnderNoScaleForcedTheOverlayIsScaledByStageOverDesignOnEachAxis) {
    writeOverlay("scaled", promotionXml(R"(<config visibleOn="here"/>)", kMenus));
    // The design size turns with the orientation: 800 / 1024 = 0.78125 and 480 / 600 = 0.8 in
    // landscape, and the same two factors swapped in portrait. The axes are independent, so 2048
    // by 600 stretches x by 2 and leaves y alone. With another stg value, or none, the scale stays
    // 1.
    struct Case {
        const char* orientation;
        int width, height;
        const char* stg;
        double sx, sy;
    } cases[] = {
        {"landscape", 800, 480, "noScaleForced", 0.78125, 0.8},
        {"portrait", 480, 800, "noScaleForced", 0.8, 0.78125},
        {"landscape", 2048, 600, "noScaleForced", 2, 1},
        {"landscape", 800, 480, "noScale", 1, 1},
        {"landscape", 800, 480, "", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.orientation) + " " + c.stg);
        // Drops the previous case's overlay, so that the lookup by name finds the new one.
        // Settings and orientation are given again after the reset, before anything is registered.
        rt::resetClassState();
        // An empty stg writes no text element at all, so the last case covers an absent setting
        // and not a blank one.
        settings(*c.stg ? std::string("<text xml:lang=\"stg\">") + c.stg + "</text>" : "");
        WrapperState::ORIENTATION = c.orientation;
        stage_ = rt::Stage::create(c.width, c.height);
        runtime_->setStage(stage_);
        OverlayManager::registerOverlay("scaled");
        settle();
        OverlayManager::checkOverlaysWithGameLocation("here");
        auto o = overlay("scaled");
        ASSERT_TRUE(o->shown());
        EXPECT_DOUBLE_EQ(o->display()->scaleX(), c.sx);
        EXPECT_DOUBLE_EQ(o->display()->scaleY(), c.sy);
    }
}

TEST_F(OverlayTest, AnOverlayShowsAtTheLocationsItListsAndClosesElsewhereUnlessAutoHideIsFalse) {
    // Three kinds: one that closes at a location it does not list, one that stays open until an
    // action closes it, and one that lists a special location which the others do not.
    writeOverlay("hides", promotionXml(R"(<config visibleOn="game_end,main_menu"/>)", kMenus));
    writeOverlay("stays", promotionXml(R"(<config visibleOn="game_end,main_menu" autoHide="false"/>)", kMenus));
    writeOverlay("prompt", promotionXml(R"(<config visibleOn="showQuickLaunchSettingsOverlay"/>)", kMenus));
    for (const char* name : {"hides", "stays", "prompt"}) OverlayManager::registerOverlay(name);
    settle();
    // The steps build on each other: "stays" opens in the first one and remains until
    // "!closeOverlay,stays". Locations match exactly, so "Main_menu" and "main_menu " with a
    // trailing space count as foreign. Both close actions affect just the overlay they name, and
    // closing does not last: the next listed location opens it again.
    struct Step {
        const char* location;  // or an action, after "!"
        bool hides, stays, prompt;
    } steps[] = {
        {"main_menu", true, true, false},
        {"showQuickLaunchSettingsOverlay", false, true, true},
        {"playing", false, true, false},
        {"game_end", true, true, false},
        {"Main_menu", false, true, false},
        {"main_menu ", false, true, false},
        {"", false, true, false},
        {"main_menu", true, true, false},
        {"!closeOverlay,stays", true, false, false},
        {"!close,hides", false, false, false},
        {"game_end", true, true, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.location);
        // For the empty location the first character is the terminating zero, so reading it is
        // valid and the step goes on as a location.
        if (s.location[0] == '!')
            ActionManager::doAction(s.location + 1);
        else
            OverlayManager::checkOverlaysWithGameLocation(s.location);
        EXPECT_EQ(overlay("hides")->shown(), s.hides);
        EXPECT_EQ(overlay("stays")->shown(), s.stays);
        EXPECT_EQ(overlay("prompt")->shown(), s.prompt);
    }
}

TEST_F(OverlayTest, OnlyTheLastLocationBeforeTheModuleArrivesIsActedOn) {
    writeOverlay("slow", promotionXml(R"(<config visibleOn="main_menu"/>)", kMenus));
    // Each new location replaces the one before it: after "main_menu", "playing" the overlay stays
    // hidden, while the reverse order opens it. With no location at all nothing is pending and
    // loading alone opens nothing.
    struct Case {
        std::vector<std::string> locations;
        bool shown;
    } cases[] = {
        {{"main_menu"}, true},
        {{"main_menu", "playing"}, false},
        {{"playing", "main_menu"}, true},
        {{}, false},
    };
    for (const auto& c : cases) {
        // Makes each case start with an overlay that has not yet loaded; a loaded one would act on
        // its locations at once.
        rt::resetClassState();
        settings("");
        OverlayManager::registerOverlay("slow");
        for (const auto& l : c.locations) OverlayManager::checkOverlaysWithGameLocation(l);
        auto o = overlay("slow");
        EXPECT_FALSE(o->shown());
        // No turn of the loop has run since registering, so the module is still on its way and a
        // location can merely be kept for later.
        EXPECT_EQ(o->pending(), !c.locations.empty());
        settle();
        // The kept location has now been acted on and is cleared, whether it opened the overlay or
        // not.
        EXPECT_EQ(o->shown(), c.shown) << c.locations.size();
        EXPECT_FALSE(o->pending());
    }
}

TEST_F(OverlayTest, AnOverlayWhoseModuleOrXmlIsUnusableStaysHiddenAndTheOthersGoOn) {
    // Each overlay fails at a different stage: "missing" has no module file, "noXml" has a module
    // without noXml.xml, "noConfig" has XML without a config, and in "broken" the config and menu
    // tags are never closed. "fine" is registered last, to show that the failures before it do not
    // stop the rest.
    writeModule("noXml", {{"other.xml", "<promotion><config visibleOn=\"here\"/></promotion>", "xml"}});
    writeOverlay("noConfig", "<promotion><menu id=\"root\"/></promotion>");
    writeOverlay("broken", "<promotion><config visibleOn=\"here\"><menu></promotion>");
    writeOverlay("fine", promotionXml(R"(<config visibleOn="here"/>)", kMenus));
    for (const char* name : {"missing", "noXml", "noConfig", "broken", "fine"}) OverlayManager::registerOverlay(name);
    // Reported while the modules are still loading, so the overlays have a location waiting when
    // they fail. The second report, after loading, checks that a failed overlay does not open
    // later either.
    OverlayManager::checkOverlaysWithGameLocation("here");
    settle();
    OverlayManager::checkOverlaysWithGameLocation("here");
    for (const char* name : {"missing", "noXml", "noConfig", "broken"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(overlay(name)->shown());
        // Three of these modules did arrive, so loaded() tells whether the overlay is usable and
        // not whether its module was read.
        EXPECT_FALSE(overlay(name)->loaded());
        EXPECT_TRUE(overlay(name)->failed());
        EXPECT_FALSE(overlay(name)->pending()) << "a failed overlay never acts on a location";
    }
    EXPECT_TRUE(overlay("fine")->shown());
    EXPECT_TRUE(logged("missing: its asset module failed to load"));
    EXPECT_TRUE(logged("noXml: its module holds no noXml.xml"));
    EXPECT_TRUE(logged("noConfig.xml of overlay noConfig has no config"));
    EXPECT_TRUE(logged("broken.xml of overlay broken is not valid XML"));
}

TEST_F(OverlayTest, LayerPositionsCountFromTheBottomAndAreClampedToTheStage) {
    // Three sprites take the indices 0 to 2, so that there is something to be placed between.
    for (int i = 0; i < 3; ++i) stage_->addChild(std::make_shared<rt::Sprite>());
    writeOverlay("plain", promotionXml(R"(<config visibleOn="here"/>)", kMenus));
    writeOverlay("second", promotionXml(R"(<config visibleOn="here" layerPosition="2"/>)", kMenus));
    writeOverlay("third", promotionXml(R"(<config visibleOn="there" layerPosition="2"/>)", kMenus));
    writeOverlay("high", promotionXml(R"(<config visibleOn="top" layerPosition="99"/>)", kMenus));
    writeOverlay("low", promotionXml(R"(<config visibleOn="top" layerPosition="-3" autoHide="false"/>)", kMenus));
    for (const char* name : {"plain", "second", "third", "high", "low"}) OverlayManager::registerOverlay(name);
    settle();
    // Looked up on each call, because showing another overlay shifts the indices above it.
    auto index = [&](const char* name) { return stage_->getChildIndex(overlay(name)->display()); };
    OverlayManager::checkOverlaysWithGameLocation("here");
    // "plain" gives no layerPosition and goes to 1, and "second" then goes to 2. From the bottom
    // the stage now holds a sprite, "plain", "second" and the two other sprites.
    EXPECT_EQ(index("plain"), 1);
    EXPECT_EQ(index("second"), 2);
    // Shown later at the same position: beneath the one shown earlier.
    overlay("third")->setMenuLocationAndDisplay();
    EXPECT_EQ(index("third"), 2);
    EXPECT_EQ(index("second"), 3);
    OverlayManager::checkOverlaysWithGameLocation("top");
    // Position 99 lies beyond the children there are and becomes the topmost index, while -3
    // becomes 0 and is logged.
    EXPECT_EQ(index("high"), stage_->numChildren() - 1);
    EXPECT_EQ(index("low"), 0);
    EXPECT_TRUE(logged("low: layerPosition -3 is below 0; using 0"));
    // Shown again, an overlay moves back to its position.
    stage_->setChildIndex(overlay("low")->display(), 2);
    OverlayManager::checkOverlaysWithGameLocation("top");
    EXPECT_EQ(index("low"), 0);
}

TEST_F(OverlayTest, ABackgroundTakesEveryTapOfTheDesignAreaWhateverItsOpacity) {
    // Covers the whole stage beneath the overlays, so the hit test returns this sprite wherever an
    // overlay lets a tap through.
    auto below = std::make_shared<rt::Sprite>();
    below->graphics().beginFill(0xFF0000, 1);
    below->graphics().drawRect(0, 0, 1024, 600);
    below->graphics().endFill();
    stage_->addChild(below);
    // The first background gives no alpha and the second .3, and both must block. Type "none"
    // blocks nothing, even with an alpha of 1.
    writeOverlay("clear", promotionXml(R"(<config visibleOn="a"><background type="black"/></config>)", kMenus));
    writeOverlay("white", promotionXml(R"(<config visibleOn="b"><background type="white" alpha=".3"/></config>)", kMenus));
    writeOverlay("none", promotionXml(R"(<config visibleOn="c"><background type="none" alpha="1"/></config>)", kMenus));
    for (const char* name : {"clear", "white", "none"}) OverlayManager::registerOverlay(name);
    settle();
    struct Case {
        const char* location;
        bool blocks;
    } cases[] = {{"a", true}, {"b", true}, {"c", false}};
    // Each overlay lists a single location and hides elsewhere, so one of the three is open at a
    // time and the result is its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        OverlayManager::checkOverlaysWithGameLocation(c.location);
        // The point 900,500 is far from the 10 by 10 panel, so nothing but a background can be in
        // the way. The next check, at 5,5, meets the panel in all three and proves that the
        // overlay is really there.
        EXPECT_EQ(stage_->hitTestInteractive({900, 500}) != below, c.blocks);
        EXPECT_EQ(stage_->hitTestInteractive({5, 5}) != below, true) << "the menu's own panel";
    }
}

TEST_F(OverlayTest, TheFirstMenuComesFromAStoredValueWhoseKeyMayNameAVariable) {
    // varName="{notifyChannel}" thus reads the key "chanKey" from the device store.
    GameConfig::set("notifyChannel", "chanKey");
    // An initialMenu decided by a variable goes before defaultMenu. Only the first one counts: the
    // second would lead to "root" either way, and "root" never shows here. In "fixed" the type is
    // another, so defaultMenu decides, and "plain" has neither and opens "root".
    writeOverlay("pick", promotionXml(R"(<config visibleOn="here" defaultMenu="101">
          <initialMenu type="determinedByVariable" varName="{notifyChannel}" ifTrue="101" ifFalse="102"/>
          <initialMenu type="determinedByVariable" varName="other" ifTrue="root" ifFalse="root"/></config>)",
                                      kMenus));
    writeOverlay("fixed", promotionXml(R"(<config visibleOn="here" defaultMenu="101"><initialMenu type="byLocation" ifFalse="102"/></config>)", kMenus));
    writeOverlay("plain", promotionXml(R"(<config visibleOn="here"/>)", kMenus));
    OverlayManager::registerOverlay("pick");
    OverlayManager::registerOverlay("fixed");
    OverlayManager::registerOverlay("plain");
    settle();
    OverlayManager::checkOverlaysWithGameLocation("here");
    EXPECT_EQ(menuShown(*overlay("pick")), "102") << "no device store";
    EXPECT_EQ(menuShown(*overlay("fixed")), "101");
    EXPECT_EQ(menuShown(*overlay("plain")), "root");
    // Created only now, because the showing above had to find no store and fall back to ifFalse.
    auto store = DeviceSharedObject::prefetch("kudi", "pkg", "desktop");
    // Just the string "true" in lower case picks ifTrue. "TRUE", the boolean true and an undefined
    // value all lead to 102, although the boolean reads "true" once it is turned into text.
    struct Case {
        rt::Value stored;
        const char* menu;
    } cases[] = {{rt::Value("true"), "101"}, {rt::Value("false"), "102"}, {rt::Value("TRUE"), "102"},
                 {rt::Value(true), "102"},   {rt::Value(), "102"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString());
        store->data()->set("chanKey", c.stored);
        // The overlay is already open at this location; reporting it again picks the menu anew
        // from what is stored now.
        OverlayManager::checkOverlaysWithGameLocation("here");
        EXPECT_EQ(menuShown(*overlay("pick")), c.menu);
    }
    // The overlay's own setVar decides the next showing.
    ActionManager::doAction("setVar,chanKey,true");
    OverlayManager::checkOverlaysWithGameLocation("here");
    EXPECT_EQ(menuShown(*overlay("pick")), "101");
}

TEST_F(OverlayTest, SetVarWritesTheDeviceStoreButNeverTheWrappersOwnKeysNorAnUndefinedOne) {
    OverlayManager::getInstance();  // registers the overlay actions
    auto store = DeviceSharedObject::prefetch("kudi", "pkg", "desktop");
    // Gives the protected key a value, so that a refused write shows as "complete" left in place
    // and not merely as a missing key.
    store->data()->set("air.com.brindlecove.sample_message", "complete");
    // A key is refused when it begins with "air.", the application id and an underscore, as both
    // sample keys do, and when it is "null" or empty. A setVar without any arguments counts as one
    // with an empty key. "optIn" is an ordinary key and is written.
    struct Case {
        const char* action;
        const char* key;
        bool written;
    } cases[] = {
        {"setVar,optIn,true", "optIn", true},
        {"setVar,air.com.brindlecove.sample_disableAds,true", "air.com.brindlecove.sample_disableAds", false},
        {"setVar,air.com.brindlecove.sample_message,hacked.xml", "air.com.brindlecove.sample_message", false},
        {"setVar,null,true", "null", false},
        {"setVar,,true", "", false},
        {"setVar", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Keeps a refusal logged by an earlier case from passing for this one.
        log_.clear();
        // A copy taken before the action, so that the comparison holds for a key that was absent
        // as well as for one that had a value.
        const rt::Value before = store->data()->get(c.key);
        ActionManager::doAction(c.action);
        if (c.written) {
            EXPECT_EQ(store->data()->get(c.key).toString(), "true");
        } else {
            EXPECT_EQ(store->data()->get(c.key).toString(), before.toString());
            EXPECT_TRUE(logged("setVar refused"));
        }
    }
    // An undefined {notifyChannel} in a button's action reaches setVar as "null".
    writeOverlay("undefined", promotionXml(R"(<config visibleOn="here"/>)",
                                           R"(<menu id="root"><item type="button" medium="rect" width="100" height="100"
                                                 action="setVar,{notifyChannel},false"/></menu>)"));
    OverlayManager::registerOverlay("undefined");
    settle();
    OverlayManager::checkOverlaysWithGameLocation("here");
    tap(50, 50);
    EXPECT_TRUE(store->data()->get("null").isNullish());
    // Without a device store the action does nothing at all.
    DeviceSharedObject::resetInstance();
    ActionManager::doAction("setVar,optIn,false");
    EXPECT_EQ(store->data()->get("optIn").toString(), "true");
}

}  // namespace

namespace {

TEST_F(OverlayTest, TheShippedQuickLaunchPromptOpensTheSettingsOnlyWhileQuickLaunchIsActive) {
    // Uses the module from APP_DIR and not one written by the fixture, so the checks depend on its
    // real content.
    std::filesystem::copy_file(std::filesystem::path(APP_DIR) / "quickLaunch.mod", dir_ / "app" / "quickLaunch.mod");
    // Takes the place of the native extension and counts the calls made to it; it is installed
    // before QuickLaunchManager is created.
    auto native = rt::ScriptedProvider::install("com.kmr.quicklaunch");
    // The setting must be "true" in lower case: with "TRUE" quick launch stays inactive, the
    // prompt does not open and the native side is not called.
    struct Case {
        const char* qui;
        bool active;
    } cases[] = {{"TRUE", false}, {"true", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qui);
        // Clears the manager and the overlays of the previous case. The orientation and the
        // settings follow at once, because the manager and the overlay created below depend on
        // them.
        rt::resetClassState();
        WrapperState::ORIENTATION = "landscape";
        settings(std::string("<text xml:lang=\"qui\">") + c.qui + "</text>");
        brindlecove::zkgamewrapper::QuickLaunchManager::create();
        OverlayManager::registerOverlay("quickLaunch");
        settle();
        // The provider outlives the cases and its counts keep growing, so each case compares with
        // the counts taken here.
        const int optIns = native->count("showOptIn"), opened = native->count("showSettings");
        brindlecove::zkgamewrapper::QuickLaunchManager::checkOverlaysWithGameLocation("main_menu");
        EXPECT_EQ(native->count("showOptIn") - optIns, c.active ? 1 : 0);
        EXPECT_EQ(overlay("quickLaunch")->shown(), c.active);
        ActionManager::doAction("showQuickLaunchSettings");  // what the prompt's button dispatches
        EXPECT_EQ(native->count("showSettings") - opened, c.active ? 1 : 0);
    }
    // The prompt's whole box in the top right corner is its button.
    const int opened = native->count("showSettings");
    // The loop ends with the active case, so the prompt is still open for this tap. With the cases
    // the other way round there would be nothing to hit.
    tap(800, 60);
    EXPECT_EQ(native->count("showSettings") - opened, 1);
    // TearDown does not unregister the provider, so the test does it to keep it from reaching the
    // next one.
    rt::ExtensionRegistry::unregister("com.kmr.quicklaunch");
}

}  // namespace

namespace {

TEST_F(OverlayTest, TheShippedOptInAndQuickLaunchPromptTakeTurnsInTheirCornerAndNeverCoverEachOther) {
    // The portrait game of the shipped descriptors, with quick launch active.
    for (const char* module : {"notifyDynamic.mod", "quickLaunch.mod"})
        std::filesystem::copy_file(std::filesystem::path(APP_DIR) / module, dir_ / "app" / module);
    auto native = rt::ScriptedProvider::install("com.kmr.quicklaunch");
    WrapperState::ORIENTATION = "portrait";
    // SetUp made a landscape stage; it is resized to the portrait design area so that the boxes
    // lie on the stage unscaled.
    stage_->setStageSize(600, 1024);
    settings(R"(<text xml:lang="qui">true</text>)");
    brindlecove::zkgamewrapper::QuickLaunchManager::create();
    OverlayManager::registerOverlay("notifyDynamic");
    OverlayManager::registerOverlay("quickLaunch");
    settle();
    ASSERT_TRUE(overlay("notifyDynamic")->loaded() && overlay("quickLaunch")->loaded());
    // At "main_menu" the prompt has the corner and at "game_end" the opt-in has it; at the other
    // states both are closed. The states return in a different order, so that each overlay is seen
    // both opening and giving way to the other.
    struct Step {
        const char* state;  // reported by the game, then passed on to quick launch as the host does
        bool optIn, prompt;
    } steps[] = {
        {"main_menu", false, true},   {"level_select", false, false}, {"main_menu", false, true},
        {"playing", false, false},    {"level_end", false, false},    {"game_end", true, false},
        {"main_menu", false, true},   {"game_end", true, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.state);
        OverlayManager::checkOverlaysWithGameLocation(s.state);
        // The order matters. Without quick launch the opt-in opens at "main_menu" by itself, so
        // the check above may have just opened it; this second call must close it again as the
        // prompt opens in the same corner.
        brindlecove::zkgamewrapper::QuickLaunchManager::checkOverlaysWithGameLocation(s.state);
        EXPECT_EQ(overlay("notifyDynamic")->shown(), s.optIn);
        EXPECT_EQ(overlay("quickLaunch")->shown(), s.prompt);
        // Bounds are taken in stage coordinates, so that boxes of different overlays can be
        // compared whatever their own position.
        std::vector<rt::Rectangle> shown;
        for (const auto& o : OverlayManager::getInstance()->overlays())
            if (o->shown()) shown.push_back(o->display()->getBounds(stage_.get()));
        // Starting j at i + 1 compares each pair once and no box with itself. With fewer than two
        // overlays open there is nothing to compare.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) EXPECT_FALSE(shown[i].intersects(shown[j]));
    }
    // The prompt names this game.
    auto& items = overlay("quickLaunch")->menuManager()->currentMenu()->menuList;
    // The last step left the prompt closed, but its menu can still be read. An entry may have no
    // built item, and an item may have no text field; both are skipped, and one matching text is
    // enough.
    bool named = false;
    for (const auto& item : items) {
        if (auto field = item->myItem ? item->myItem->textField() : nullptr)
            named = named || field->text().find("how Larkspur Quest will appear") != std::string::npos;
    }
    EXPECT_TRUE(named);
    rt::ExtensionRegistry::unregister("com.kmr.quicklaunch");
}

}  // namespace

namespace {

TEST_F(OverlayTest, TheShippedOptInTogglesItsStoredAnswerAndItsCloseButtonOnlyCloses) {
    std::filesystem::copy_file(std::filesystem::path(APP_DIR) / "notifyDynamic.mod", dir_ / "app" / "notifyDynamic.mod");
    WrapperState::ORIENTATION = "portrait";
    stage_->setStageSize(600, 1024);
    // The opt-in keeps its answer in the store under this value, so the steps read that key back.
    GameConfig::set("notifyChannel", "notifyLarkspurQuest");
    auto store = DeviceSharedObject::prefetch("kudi", "pkg", "desktop");
    OverlayManager::registerOverlay("notifyDynamic");
    settle();
    // No quick launch manager is created in this test, so the opt-in opens at "main_menu" and
    // stays there.
    OverlayManager::checkOverlaysWithGameLocation("main_menu");
    auto optIn = overlay("notifyDynamic");
    ASSERT_TRUE(optIn->shown());
    // The 450 by 135 box in the top right corner of the portrait design area.
    struct Step {
        // The box spans x 150 to 600 and y 0 to 135, so 160,125 lies close to its lower left
        // corner and still toggles. The steps follow on from each other: the first stores "true"
        // and shows 101, the second turns both back, and the close button leaves the "false" as it
        // was.
        double x, y;
        const char* stored;
        const char* menu;  // nullptr: closed
    } steps[] = {
        {300, 60, "true", "101"},   // the whole box toggles
        {160, 125, "false", "102"},
        {570, 26, "false", nullptr},  // the close button, above the box's button, only closes
    };
    // Nothing is stored yet, and a missing answer shows the same menu as "false".
    EXPECT_EQ(menuShown(*optIn), "102");
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
        tap(s.x, s.y);
        EXPECT_EQ(store->data()->get("notifyLarkspurQuest").toString(), s.stored);
        EXPECT_EQ(optIn->shown(), s.menu != nullptr);
        // A closed overlay has no expected menu, so its id is left unchecked.
        if (s.menu) {
            EXPECT_EQ(menuShown(*optIn), s.menu);
        }
    }
    // Shown again, it opens on the stored answer.
    ActionManager::doAction("setVar,notifyLarkspurQuest,true");
    OverlayManager::checkOverlaysWithGameLocation("game_end");
    EXPECT_EQ(menuShown(*optIn), "101");
}

}  // namespace
