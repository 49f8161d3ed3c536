// Multi-game mode in process: the picker's names, its placement, the scan of a small picker module,
// its pages, the player-name field, the back key per state and the failures a player must see.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "TempDir.h"
#include "TestRuntime.h"
#include "ZKGameWrapper.h"
#include "apis/ZKGameDataAPI.h"
#include "kmr/kudi/KUDI.h"
#include "rt/core/Keyboard.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Sprite.h"
#include "rt/display/Stage.h"
#include "rt/input/FocusEvent.h"
#include "rt/input/InputDispatcher.h"
#include "rt/input/KeyboardEvent.h"
#include "rt/input/MouseEvent.h"
#include "rt/module/DisplayModule.h"
#include "rt/module/Loader.h"
#include "rt/module/ZipWriter.h"
#include "rt/storage/SharedObject.h"
#include "rt/text/TextField.h"
#include "rt/util/ScriptedWebView.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/MultiAppController.h"
#include "zkgamewrapper/adservices/InGameAd.h"
#include "zkgamewrapper/adservices/WebViewReviews.h"
#include "zkgamewrapper/overlays/OverlayManager.h"
#include "zkgamewrapper/urlHandlers/SimpleURL.h"

using namespace brindlecove::zkgamewrapper;
namespace apis = brindlecove::apis;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// readName cuts a name at each "_" and keeps at most three parts, so "btn_loadgame_hidden_world"
// gives btn, loadgame and hidden, and "world" is lost. A part that is absent differs from one that
// is empty: "btn" has no type at all, while "content_" has an empty type and "btn_showpage_" an
// empty argument. Code that reports incomplete names must handle both.
TEST(PickerNames, AreSplitIntoKindTypeAndArgumentAndLaterPartsAreDropped) {
    struct Case {
        const char* name;
        const char* kind;
        const char* type;      // null: no type
        const char* argument;  // null: no argument
    } cases[] = {
        {"page_games", "page", "games", nullptr},
        {"event_reportGameState_mainMenu", "event", "reportGameState", "mainMenu"},
        {"content_ad300x250_picker", "content", "ad300x250", "picker"},
        {"content_webview_news", "content", "webview", "news"},
        {"btn_showpage_more", "btn", "showpage", "more"},
        {"btn_showNextAd", "btn", "showNextAd", nullptr},
        {"btn_moregamescategory_puzzle", "btn", "moregamescategory", "puzzle"},
        {"btn_moregames", "btn", "moregames", nullptr},
        {"btn_quit", "btn", "quit", nullptr},
        {"btn_openapppurchasepage_com.brindlecove.other", "btn", "openapppurchasepage", "com.brindlecove.other"},
        {"btn_loadgame_hidden_world", "btn", "loadgame", "hidden"},  // the argument ends at the next "_"
        {"btn", "btn", nullptr, nullptr},
        {"content_", "content", "", nullptr},
        {"btn_showpage_", "btn", "showpage", ""},
        {"background", "background", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parts = MultiAppController::readName(c.name);
        EXPECT_EQ(parts.kind, c.kind);
        // Presence is asserted before the value is read, because dereferencing an empty optional
        // is undefined and a null expected pointer can't be compared as a string.
        ASSERT_EQ(parts.type.has_value(), c.type != nullptr);
        if (c.type) {
            EXPECT_EQ(*parts.type, c.type);
        }
        ASSERT_EQ(parts.argument.has_value(), c.argument != nullptr);
        if (c.argument) {
            EXPECT_EQ(*parts.argument, c.argument);
        }
    }
}

// The table brackets the accepted sizes by one pixel. At width 1024 the heights 580 and 600 are
// centred while 579 and 601 are fitted; at width 600 the same holds for 1004 and 1024 against
// 1003. An ordinary size such as 800 by 600 is fitted too.
TEST(PickerPlacement, OnlyTheTwoDesignSizesAreCentredEveryOtherSizeIsFitted) {
    struct Case {
        int width, height;
        bool centred;
        double x, y;
    } cases[] = {
        {1024, 580, true, 0, -5}, {1024, 600, true, 0, 5},  {1024, 579, false, 0, 0}, {1024, 601, false, 0, 0},
        {600, 1004, true, 0, -5},  {600, 1024, true, 0, 5},   {600, 1003, false, 0, 0}, {800, 600, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        bool landscape = c.width > c.height;
        // The design height lies midway between the two accepted heights, which gives the offsets
        // of 5 in either direction: (580 - 590) / 2 = -5 and (600 - 590) / 2 = 5 in landscape,
        // (1004 - 1014) / 2 = -5 and (1024 - 1014) / 2 = 5 in portrait.
        rt::Rectangle design{0, 0, landscape ? 1024.0 : 600.0, landscape ? 590.0 : 1014.0};
        auto p = MultiAppController::placementFor(c.width, c.height, design);
        EXPECT_EQ(p.centred, c.centred);
        // The two flags must be exact opposites. The offsets are compared for centred sizes only,
        // so the zeros in the fitted rows of the table are fillers and not expectations.
        EXPECT_EQ(p.exactFit, !c.centred);
        if (c.centred) {
            EXPECT_EQ(p.x, c.x);
            EXPECT_EQ(p.y, c.y);
        }
    }
}

// A container node of a picker layout; a text child gives it a size.
json box(const std::string& name, std::vector<json> children = {}, bool visible = true, double x = 0, double y = 0) {
    // The vector is turned into a JSON array explicitly, so a node without children still carries
    // an empty "children" array and not a null.
    return {{"type", "container"}, {"name", name}, {"visible", visible}, {"x", x}, {"y", y}, {"children", json(children)}};
}
// Tests that click with the pointer rely on this size: (100, 15) is the middle of a 200 by 30
// field at the origin, and (100, 500) lies well outside it.
json field(const std::string& name, bool visible = true) {
    return {{"type", "text"}, {"name", name}, {"width", 200}, {"height", 30}, {"input", true}, {"visible", visible}};
}

// Shared set-up for one or more picker runs. A test calls begin() to build the runtime, stage,
// context and controller, usually storePicker() to write its own layout, then showPicker() to
// start the controller and wait. The layout must be on disk before showPicker(), since the load
// happens during that wait. Tests that loop over cases call begin() again for each one and drop
// the controller at the end of the pass, before its stage and runtime are replaced.
class MultiGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The wrapper keeps state at class level, which outlives any one test in the process. It
        // is reset here and again in TearDown, so neither an earlier suite nor this one leaks into
        // the next.
        ZKGameWrapper::resetClassState();
        dir_ = folder_.path();
        fs::create_directories(dir_ / "store");
        // This folder stays empty. Passing it to begin() as the application folder gives a run
        // with no packaged picker to fall back on.
        fs::create_directories(dir_ / "app");
        // The sink captures the fixture, so it has to be removed before the fixture is destroyed;
        // TearDown does that through the number kept in sink_.
        sink_ = rt::addLogSink([this](rt::LogLevel, std::string_view, std::string_view message) {
            log_.emplace_back(message);
        });
        // begin() loads no settings itself. A test that needs others calls loadXML again before
        // begin(), which takes the place of this minimal multi-game document.
        ALSettings::loadXML(
            "<application><id>com.brindlecove.larkspurquest</id><description>"
            "<text xml:lang=\"mod\">multi</text></description></application>");
    }
    void TearDown() override {
        // The controller goes first because it was built on the stage, and the stage goes before
        // the runtime it was given to. The log sink is removed after them, so lines written while
        // they shut down still land in a live vector.
        controller_.reset();
        // A factory set by a test may refer to that test's local variables, so it must not remain
        // installed after the test body has ended, even when an assertion left the body early.
        rt::WebView::setFactory(nullptr);
        stage_.reset();
        runtime_.reset();
        rt::removeLogSink(sink_);
        ZKGameWrapper::resetClassState();
    }
    // A run whose application folder is `appDir` (the build's own by default).
    void begin(const fs::path& appDir = APP_DIR, int width = 600, int height = 1024) {
        runtime_ = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{
            .storageDir = (dir_ / "store").string(), .applicationDir = appDir.string()});
        stage_ = rt::Stage::create(width, height);
        runtime_->setStage(stage_);
        ctx_ = AppContext::desktopContext();
        WrapperState::ctx = ctx_;
        // This rectangle and the one handed to the controller stay 600 by 1024 whatever size the
        // stage gets. The scaling test depends on that: it varies only the stage and the settings.
        WrapperState::originalScreenRect = rt::Rectangle{0, 0, 600, 1024};
        apis::ZKGameDataAPI::init("com.brindlecove.larkspurquest", "device", ctx_->getPlatformName(), true);
        controller_ = std::make_shared<MultiAppController>(stage_, rt::Rectangle{0, 0, 600, 1024}, ctx_);
        // Every controller message is kept in controllerLog_, and those of level 2 and above are
        // also put in errors_. The hook is set before start(), so messages from the start onwards
        // are caught; anything logged in the constructor is not.
        controller_->log = [this](const std::string& message, int level) {
            controllerLog_.push_back(message);
            if (level >= 2) errors_.push_back(message);
        };
    }
    // The picker's stored copy: a display module with this layout.
    void storePicker(const std::vector<json>& children) {
        json manifest = {{"format", 1},     {"documentClass", "rt.DisplayModule"},
                         {"frameRate", 30}, {"width", 600},
                         {"height", 1024},  {"entries", json::array()},
                         {"layout", {{"children", json(children)}}}};
        rt::ZipWriter zip;
        zip.add("manifest.json", manifest.dump());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and is complete by the time a load can begin.
        std::ofstream(dir_ / "store" / "combopicker.mod", std::ios::binary) << zip.finish();
    }
    // Starts the controller and runs the loop until the picker has arrived (or failed).
    void showPicker() {
        controller_->start();
        // Gives the picker at most 100 steps of 10 ms, one second, of which about the first half
        // is the delay before loading starts. A failure ends the loop as well, and a timeout is
        // silent, so callers assert on picker() or pickerFailure() themselves.
        for (int i = 0; i < 100 && !controller_->picker() && !controller_->pickerFailure(); ++i) runtime_->advance(10);
    }
    // Yields null when there is no picker, when the picker is not a display module, or when no
    // child has the name.
    std::shared_ptr<rt::DisplayObject> named(const std::string& name) const {
        auto picker = std::dynamic_pointer_cast<rt::DisplayModule>(controller_->picker());
        return picker ? picker->findByName(name) : nullptr;
    }
    // A click listener is the evidence that the scan reached a button and accepted its name. The
    // answer is also false for a name that isn't in the layout, so a misspelt name would satisfy
    // an EXPECT_FALSE.
    bool bound(const std::string& name) const {
        auto child = named(name);
        return child && child->hasEventListener(rt::MouseEvent::CLICK);
    }
    // The event is dispatched straight to the child with no hit test, so position, size and
    // visibility play no part. The assertion leaves only this helper when the child is missing;
    // the calling test carries on.
    void click(const std::string& name) {
        auto child = named(name);
        ASSERT_TRUE(child) << name;
        rt::MouseEvent e(rt::MouseEvent::CLICK);
        child->dispatchEvent(e);
    }
    bool logged(const std::vector<std::string>& lines, const std::string& part) const {
        for (const auto& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // Sends Escape through the stage's input path, unlike the back-key table below, which hands a
    // BACK event directly to onMainKeyDown.
    void pressBack() {
        rt::InputDispatcher input(stage_);
        input.keyDown(rt::Keyboard::ESCAPE, 27);
    }

    // Declared first so that it is destroyed last, after the members that use files beneath it.
    TempDir folder_;
    fs::path dir_;
    int sink_ = 0;
    // log_ holds what reaches the runtime's log sink, controllerLog_ what the controller passes to
    // its own hook, and errors_ the serious part of controllerLog_. A text looked for in the wrong
    // one is not found.
    std::vector<std::string> log_, controllerLog_, errors_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
    rt::StagePtr stage_;
    AppContext::Ptr ctx_;
    std::shared_ptr<MultiAppController> controller_;
};

TEST_F(MultiGameTest, ThePackagedPickerShowsHalfASecondAfterStartBeneathEverything) {
    begin();
    controller_->start();
    // At 490 ms not even the loader exists, which pins the delay from below. The loop that follows
    // then allows up to another second for the picker to arrive.
    runtime_->advance(490);
    EXPECT_FALSE(controller_->pickerLoader());
    for (int i = 0; i < 100 && !controller_->picker(); ++i) runtime_->advance(10);
    ASSERT_TRUE(controller_->picker());
    // Index 0 is the bottom of the stage's display list, so whatever else is on the stage is drawn
    // over the picker.
    EXPECT_EQ(stage_->getChildIndex(controller_->pickerLoader()), 0);
    EXPECT_FALSE(controller_->pickerFailure());
    ASSERT_TRUE(controller_->currentPage());
    EXPECT_EQ(controller_->currentPage()->name(), "page_games");
    for (const char* button : {"btn_quit", "btn_loadgame_game", "btn_loadgame_bubblepop", "btn_showpage_more"})
        EXPECT_TRUE(bound(button)) << button;
    EXPECT_FALSE(bound("btn_moregames")) << "a hidden page is scanned only when it is shown";
    // front() on an empty vector would be undefined, but the message after a gtest assertion is
    // evaluated only when the assertion fails, and then the vector has an entry.
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(MultiGameTest, NamesAreFoundAlongFirstChildrenAndInVisiblePagesOnly) {
    begin();
    // The scan enters "holder" as the first child of the layout and "inner" as the first child of
    // "holder", and looks at all the children of each. "other" is a later child, so its contents
    // are skipped. At the top level "page_a" is entered as a visible page, "page_b" waits because
    // it is hidden, and "plain" is neither a first child nor a page.
    storePicker({box("holder", {box("inner", {box("btn_showpage_deep"), box("btn_moregames")}),
                                box("btn_quit"), box("other", {box("btn_showNextAd")})}),
                 box("page_a", {box("btn_showpage_b")}), box("page_b", {box("btn_showpage_a")}, false),
                 box("plain", {box("btn_moregamescategory_x")})});
    showPicker();
    ASSERT_TRUE(controller_->picker());
    EXPECT_TRUE(bound("btn_showpage_deep")) << "two levels down along first children";
    EXPECT_TRUE(bound("btn_moregames")) << "a later child of a first child";
    EXPECT_TRUE(bound("btn_quit"));
    EXPECT_FALSE(bound("btn_showNextAd")) << "inside a child that is neither first nor a page";
    EXPECT_FALSE(bound("btn_moregamescategory_x"));
    EXPECT_TRUE(bound("btn_showpage_b"));
    EXPECT_FALSE(bound("btn_showpage_a")) << "the hidden page is not scanned yet";
    EXPECT_EQ(controller_->currentPage()->name(), "page_a");
}

TEST_F(MultiGameTest, ThePageWalkShowsOnePageAtATimeAndBindsEachButtonOnce) {
    begin();
    // The empty "frame" takes the first-child position, so both pages are reached by the page rule
    // and not by the walk along first children.
    storePicker({box("frame"), box("page_a", {box("btn_showpage_b"), box("btn_showpage_none"), box("btn_openapppurchasepage_nowhere")}),
                 box("page_b", {box("btn_showpage_a")}, false)});
    showPicker();
    ASSERT_TRUE(controller_->picker());
    // Both pages are held by pointer, so their visible flags can be compared after each click
    // whichever page is current.
    auto a = named("page_a"), b = named("page_b");
    struct Step {
        const char* click;
        const char* current;
    } walk[] = {
        {"btn_showpage_b", "page_b"},
        {"btn_showpage_a", "page_a"},
        {"btn_showpage_none", "page_a"},  // no such page: nothing changes
        {"btn_showpage_b", "page_b"},
        {"btn_showpage_a", "page_a"},
    };
    // The steps build on one another: each click is on a button of the page the previous step left
    // showing. Both visible flags are checked every time, so two pages shown together, or none,
    // would fail.
    for (const auto& step : walk) {
        SCOPED_TRACE(step.click);
        click(step.click);
        EXPECT_EQ(controller_->currentPage()->name(), step.current);
        EXPECT_EQ(a->visible(), std::string(step.current) == "page_a");
        EXPECT_EQ(b->visible(), std::string(step.current) == "page_b");
    }
    // Page a was scanned three times: its store button still runs once per click.
    click("btn_openapppurchasepage_nowhere");
    // Each run of the store button logs one line, as "nowhere" has no link, so the lines count the
    // listeners that answered the single click. A button bound again at each scan would give
    // three.
    int runs = 0;
    for (const auto& line : controllerLog_)
        if (line.find("Unable to determine link URL when trying to open app purchase page for: nowhere") !=
            std::string::npos)
            ++runs;
    EXPECT_EQ(runs, 1);
}

TEST_F(MultiGameTest, NamesMissingTheirPartsAreReportedAndIgnored) {
    begin();
    // Ten names: seven lack a part they need and must be reported, two are passed over silently,
    // and "btn_quit" comes last to show that the bad names before it don't stop the scan.
    storePicker({box("frame", {box("content"), box("content_ad300x250"), box("btn"), box("btn_showpage"),
                               box("btn_moregamescategory"), box("btn_openapppurchasepage"), box("btn_loadgame"),
                               box("content_webview"), box("btn_unknown_x"), box("btn_quit")})});
    showPicker();
    ASSERT_TRUE(controller_->picker());
    const char* lines[] = {
        "Error: content is a content type but does not have additional parameters",
        "Error: content_ad300x250 is an game ad but does not have all the needed information.  Format should be "
        "content_ad300x250_{type}",
        "Error: btn is a btn type but does not have additional parameters",
        "Error: btn_showpage is btn of type showpage but does not have a page number.  Format should be "
        "btn_showpage_[pageNum]",
        "Error: btn_moregamescategory is btn of type moregamescategory but does not have the category name.  "
        "Format should be btn_moregamescategory_[categoryname]",
        "Error: btn_openapppurchasepage is btn of type openAppPurchasePage but does not have the app name.  "
        "Format should be btn_openapppurchasepage_[appname]",
        "Error: btn_loadgame is btn of type loadgame but does not have the game name.  Format should be btn_loadgame_",
    };
    for (const char* line : lines) EXPECT_TRUE(logged(controllerLog_, line)) << line;
    // Comparing the count as well as the texts proves that nothing beyond the seven expected lines
    // was reported as an error.
    EXPECT_EQ(errors_.size(), std::size(lines)) << "the webview without a feed and the unknown type are silent";
    EXPECT_TRUE(bound("btn_quit"));
    EXPECT_FALSE(bound("btn_showpage"));
    EXPECT_FALSE(controller_->pickerFailure());
}

TEST_F(MultiGameTest, EventMarkersRaiseOverlayLocations) {
    begin();
    storePicker({box("frame", {box("event_reportGameState_mainMenu"), box("event_reportGameState_level"),
                               box("event_reportGameState"), box("event_other_x")})});
    showPicker();
    ASSERT_TRUE(controller_->picker());
    std::vector<std::string> checked;
    const std::string prefix = "Check overlay with location of:";
    // rfind with position 0 is a starts-with test. The location follows the colon with no space,
    // so cutting off the prefix leaves the bare name.
    for (const auto& line : log_)
        if (line.rfind(prefix, 0) == 0) checked.push_back(line.substr(prefix.size()));
    // "mainMenu" reaches the overlays as "main_menu", while "level" passes unchanged. The marker
    // without an argument and the one of another type raise nothing, and comparing the whole list
    // would expose an extra or reordered check.
    EXPECT_EQ(checked, (std::vector<std::string>{"main_menu", "level"}));
}

TEST_F(MultiGameTest, InAHiddenContainerFieldsAndEventsActAsButtonsDo) {
    begin();
    // The hidden container is the first child, so it is scanned; only banner and news places wait
    // for a visible container.
    storePicker({box("frame", {box("hidden", {field("txt_playerName"), box("event_reportGameState_hiddenSpot"),
                                              box("btn_quit")},
                                   false)})});
    showPicker();
    ASSERT_TRUE(controller_->picker());
    ASSERT_TRUE(controller_->playerNameField());
    EXPECT_EQ(controller_->playerNameField()->text(), "Welcome Player");
    EXPECT_TRUE(logged(log_, "Check overlay with location of:hiddenSpot"));
    EXPECT_TRUE(bound("btn_quit"));
    EXPECT_FALSE(controller_->pickerFailure());
}

TEST_F(MultiGameTest, ThePlayerNameIsStoredAndTheDeviceIdShowsOnlyForTheDeveloper) {
    begin();
    storePicker({box("frame", {field("txt_playerName"), field("txt_deviceId")})});
    showPicker();
    ASSERT_TRUE(controller_->picker());
    auto name = controller_->playerNameField();
    auto device = controller_->deviceIdField();
    ASSERT_TRUE(name && device);
    EXPECT_EQ(name->text(), "Welcome Player");
    // The default name is stored as soon as the field is set up, before the player has touched it.
    // The stored value is the bare "Player"; the "Welcome " prefix belongs to the display only.
    EXPECT_EQ(rt::SharedObject::getLocal("sel_name")->data()->get("name").toString(), "Player");
    EXPECT_FALSE(device->visible());
    EXPECT_EQ(device->text(), kmr::kudi::KUDI::getKUDI());

    auto focus = [&](const char* type) {
        rt::FocusEvent e(type);
        name->dispatchEvent(e);
    };
    // Typing is imitated by setting the text and dispatching CHANGE by hand, which lets the device
    // field be checked after the change and before focus leaves.
    auto type = [&](const std::string& text) {
        name->setText(text);
        rt::Event e(rt::Event::CHANGE, true);
        name->dispatchEvent(e);
    };
    // The rows run in order on one field, so the text shown at focus-in comes from the row before:
    // after the empty row the name is "Player" and the third row starts with an empty field. Names
    // are stored exactly as typed, with spaces and capitals kept. The developer name is matched
    // without regard to case but in full, so "brc.dev0", one character short, hides the device id
    // again.
    struct Case {
        const char* typed;
        const char* stored;
        bool deviceShown;
    } cases[] = {
        {"Robin", "Robin", false},
        {"", "Player", false},  // left empty: the default name
        {" Robin ", " Robin ", false},
        {"BRC.DEV01", "BRC.DEV01", true},  // the developer name in capitals
        {"brc.dev01", "brc.dev01", true},
        {"brc.dev0", "brc.dev0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        focus(rt::FocusEvent::FOCUS_IN);
        EXPECT_EQ(name->text(), controller_->playerName() == "Player" ? "" : controller_->playerName())
            << "editing shows the bare name, or nothing for the default";
        type(c.typed);
        EXPECT_EQ(device->visible(), c.deviceShown) << "every change of the text";
        focus(rt::FocusEvent::FOCUS_OUT);
        EXPECT_EQ(controller_->playerName(), c.stored);
        EXPECT_EQ(name->text(), std::string("Welcome ") + c.stored);
        EXPECT_EQ(device->visible(), c.deviceShown);
    }
    // Stored on disk: a later run reads it back.
    std::ifstream in(dir_ / "store" / "sel_name.json");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("brc.dev0"), std::string::npos);
    // The check comes at the end, so it covers the lines logged while the field was built and
    // through every edit, including those where the id was on screen.
    std::string id = kmr::kudi::KUDI::getKUDI();
    for (const auto& line : log_) EXPECT_EQ(line.find(id), std::string::npos) << "the device id is never logged: " << line;
}

TEST_F(MultiGameTest, BannersComeWithTheirPageAndGoWithIt) {
    begin();
    storePicker({box("frame", {box("hidden", {box("content_ad300x250_never"), box("btn_quit")}, false)}),
                 box("page_a", {box("content_ad300x250_first", {}, true, 150.4, 602.6), box("btn_showpage_b"),
                                box("btn_showNextAd")}),
                 box("page_b", {box("content_ad300x250_second", {}, true, 20, 40), box("btn_showpage_a")}, false)});
    showPicker();
    ASSERT_TRUE(controller_->picker());
    EXPECT_TRUE(bound("btn_quit")) << "a button in a hidden container acts";
    // Holding its own pointer keeps the banner alive past the page switch, so its disposed state
    // can still be asked for once the controller has moved on.
    auto first = controller_->inGameAd;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->gameId(), "first") << "the banner in the hidden container is never made";
    // The place is rounded to whole pixels, not cut: 150.4 becomes 150 and 602.6 becomes 603.
    EXPECT_EQ(first->container()->x(), 150);
    EXPECT_EQ(first->container()->y(), 603);
    EXPECT_TRUE(controller_->showingAd());
    for (int i = 0; i < 50 && !first->adRotator(); ++i) runtime_->advance(10);
    ASSERT_TRUE(first->adRotator()) << "the packaged advert list";
    EXPECT_TRUE(first->container()->onStage());

    // Hiding the picker only takes the banner off the stage. The same object returns with
    // showPicker(), in contrast to a page switch, which disposes of it.
    controller_->hidePicker();
    EXPECT_FALSE(first->container()->onStage());
    controller_->showPicker();
    EXPECT_TRUE(first->container()->onStage());

    click("btn_showpage_b");
    EXPECT_TRUE(first->disposed()) << "a page switch shuts the banner down";
    ASSERT_NE(controller_->inGameAd, first);
    EXPECT_EQ(controller_->inGameAd->gameId(), "second");
    // The first banner was disposed of, so returning to page a needs a new one, made from the same
    // name and at the same rounded place.
    click("btn_showpage_a");
    EXPECT_EQ(controller_->inGameAd->gameId(), "first");
    EXPECT_EQ(controller_->inGameAd->container()->x(), 150);
}

TEST_F(MultiGameTest, APlayerTypesTheirOwnNameNotAfterTheDefault) {
    begin();
    storePicker({box("frame", {field("txt_playerName")})});
    showPicker();
    ASSERT_TRUE(controller_->picker());
    auto name = controller_->playerNameField();
    ASSERT_TRUE(name);
    rt::InputDispatcher input(stage_);
    // Clicked, typed into and left by a click elsewhere, as on the screen.
    auto enter = [&](const std::string& typed, bool clearFirst) {
        // Press and release in the middle of the field give it the focus. The later click at (100,
        // 500) hits no part of it, and leaving the field is what commits the name.
        input.pointerDown({100, 15});
        input.pointerUp({100, 15});
        // Twenty backspaces are more than the eight letters of "Robinson", so the field is
        // certainly empty, and the surplus presses on an empty field must do no harm.
        if (clearFirst)
            for (int i = 0; i < 20; ++i) input.keyDown(rt::Keyboard::BACKSPACE, 8);
        input.textInput(typed);
        input.pointerDown({100, 500});
        input.pointerUp({100, 500});
    };
    struct Case {
        const char* typed;
        bool clearFirst;
        const char* stored;
    } cases[] = {
        {"Robin", false, "Robin"},       // the default gave way at the first click
        {"son", false, "Robinson"},      // a name of their own is kept for editing
        {"", true, "Player"},            // emptied: the default again
        {"Ada", false, "Ada"},           // and it gives way once more
    };
    // One field serves all the rows, so each starts from the name the last one left. "son" is
    // typed after the kept "Robin" and gives "Robinson", whereas "Ada" follows the default, which
    // has been cleared at the click, and stands alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        enter(c.typed, c.clearFirst);
        EXPECT_EQ(controller_->playerName(), c.stored);
        EXPECT_EQ(name->text(), std::string("Welcome ") + c.stored);
        EXPECT_EQ(rt::SharedObject::getLocal("sel_name")->data()->get("name").toString(), c.stored);
    }
}

TEST_F(MultiGameTest, APickerThatCannotBeShownTellsThePlayerWhy) {
    struct Case {
        const char* what;
        bool withModule;
        std::vector<json> children;
        const char* why;
    } cases[] = {
        {"missing", false, {}, "the picker module could not be loaded"},
        {"no named children", true, {box("frame", {box("picture")}), box("pages")},
         "the picker module has none of the named children"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The store is emptied for each case so that a picker written by one can't be found by the
        // next; errors_ is cleared for the same reason, so the expected text has to come from this
        // case.
        fs::remove_all(dir_ / "store");
        fs::create_directories(dir_ / "store");
        errors_.clear();
        // The application folder is the empty one, because with the packaged picker at hand the
        // controller would have something to show and the failure would not arise. In the second
        // case the module does load, but "frame", "picture" and "pages" are not names the scan
        // knows; "pages" is a different kind from "page".
        begin(dir_ / "app");
        if (c.withModule) storePicker(c.children);
        showPicker();
        ASSERT_TRUE(controller_->pickerFailure());
        EXPECT_TRUE(controller_->pickerFailure()->onStage());
        // The player sees a general sentence on the stage, while the particular reason goes to the
        // controller's log as an error.
        EXPECT_NE(controller_->pickerFailure()->text().find("could not be shown"), std::string::npos);
        EXPECT_TRUE(logged(errors_, c.why));
        controller_.reset();
    }
}

TEST_F(MultiGameTest, AStoredCodeModuleNeverTakesThePickersPlace) {
    begin();
    // A module with code is stored under the picker's own file name. It must be refused with a
    // line in the log, and the run must go on to the packaged picker instead of failing.
    fs::copy_file(fs::path(APP_DIR) / "testmodule.mod", dir_ / "store" / "combopicker.mod");
    showPicker();
    ASSERT_TRUE(controller_->picker()) << "the packaged picker is shown instead";
    EXPECT_TRUE(bound("btn_loadgame_bubblepop"));
    EXPECT_TRUE(logged(log_, "never loaded"));
}

TEST_F(MultiGameTest, APickedGameLoadsFromTheApplicationFolderEvenWithAStoredCopy) {
    begin();
    storePicker({box("frame", {box("btn_loadgame_bubblepop")})});
    // A stored data file of the module's name: the picker's module may be replaced, a game never.
    rt::ZipWriter zip;
    // This stored module has no layout and names a plain display class, so it can't bring the
    // client class that a handed-over game needs. Reaching the hand-over below therefore shows
    // that it was not the one loaded.
    zip.add("manifest.json", R"({"format":1,"documentClass":"rt.DisplayModule","entries":[]})");
    std::ofstream(dir_ / "store" / "bubblepop.mod", std::ios::binary) << zip.finish();
    ctx_->skipSplash = true;
    showPicker();
    click("btn_loadgame_bubblepop");
    EXPECT_FALSE(controller_->pickerOnStage());
    EXPECT_EQ(controller_->gameWrapper->gameURL, "bubblepop.mod");
    // Loading runs on the runtime's clock, so the loop allows it up to two seconds in steps of 10
    // ms. The splash was turned off before the click, so it takes none of that time.
    for (int i = 0; i < 200 && !controller_->gameWrapper->gameHandedOver(); ++i) runtime_->advance(10);
    EXPECT_TRUE(controller_->gameWrapper->gameHandedOver()) << "the packaged game, with its client class";
}

// A client class as a game brings it, recording the messages it is sent.
struct FakeClient {
    // The optional gives three kinds of client: a field that is true, a field that is false, and
    // no field at all. The last is a case of its own in the back-key test. The message operation
    // captures this object, so the object must stay in place for as long as the class can be sent
    // messages.
    explicit FakeClient(std::optional<bool> handlesBack) {
        cls = std::make_shared<rt::ClassObject>(GameWrapper::API_CLASS);
        if (handlesBack) cls->declareField("gameHandlesBackButton", *handlesBack);
        cls->declareOperation("__onContainerMessage", [this](const rt::Args& a) {
            messages.push_back(a.at(0).toString());
            return rt::Value();
        });
        // Takes the dispose call and does nothing, so a client can be shut down like a real game.
        cls->declareOperation("__dispose", [](const rt::Args&) { return rt::Value(); });
    }
    bool got(const std::string& message) const {
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }
    rt::ClassPtr cls;
    std::vector<std::string> messages;
};

// Stands in for the context's URL handler and only records each address, so no link is really
// opened and the order of the openings can be checked.
class RecordingHandler : public urlHandlers::IURLHandler {
public:
    std::string name() const override { return "RecordingHandler"; }
    void handleURL(const urlHandlers::SimpleURL& url) override { opened.push_back(url.toString()); }
    std::vector<std::string> opened;
};

// For each thing that can be in front, the table gives four results: whether the picker is on
// stage afterwards, whether the application quits, whether the game is told of the key, and
// whether the event is consumed. A consumed event has its default prevented, which keeps the
// system's own back action from running as well.
TEST_F(MultiGameTest, TheBackKeyDependsOnWhatIsInFront) {
    enum class Front { NoPickerYet, Picker, GameTakesKey, GameLeavesKey, GameWithoutField, GameLoading, MoreGames };
    struct Case {
        const char* what;
        Front front;
        bool pickerAfter, appQuits, gameTold, consumed;
    } cases[] = {
        {"before the picker (the wait, the daily levels)", Front::NoPickerYet, false, true, false, false},
        {"the picker itself", Front::Picker, true, true, false, false},
        {"a game that handles the key", Front::GameTakesKey, false, false, true, true},
        {"a game that does not", Front::GameLeavesKey, true, false, false, true},
        // The system's own back action: on the desktop a game off its play screen is left.
        {"a game without the field", Front::GameWithoutField, true, false, false, false},
        {"a game still loading", Front::GameLoading, true, false, false, true},
        {"the more-games page", Front::MoreGames, true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        begin();
        if (c.front != Front::NoPickerYet) {
            showPicker();
            ASSERT_TRUE(controller_->picker());
        }
        // Kept apart from the controller so that the state of the game can be examined after the
        // key has been handled.
        auto host = controller_->gameWrapper;
        FakeClient client(c.front == Front::GameWithoutField ? std::nullopt
                                                             : std::optional<bool>(c.front == Front::GameTakesKey));
        if (c.front == Front::GameTakesKey || c.front == Front::GameLeavesKey || c.front == Front::GameWithoutField) {
            // A proxy around the fake client and an empty loader make the host look as if it had a
            // running game, without loading a module. The picker is then hidden, as it is while a
            // game is in front.
            host->apiProxy = std::make_shared<ApiProxy>(client.cls, rt::Value());
            host->gameLoader = std::make_shared<LocalLoader>();
            controller_->hidePicker();
        } else if (c.front == Front::GameLoading) {
            // With the picker hidden and neither proxy nor loader set, the host has no game to
            // ask, and the key must simply bring the picker back.
            controller_->hidePicker();
        } else if (c.front == Front::MoreGames) {
            controller_->showMoreGames();
            ASSERT_TRUE(controller_->showingMoreGames());
        }
        rt::KeyboardEvent key(rt::KeyboardEvent::KEY_DOWN, rt::Keyboard::BACK);
        controller_->onMainKeyDown(key);
        EXPECT_EQ(controller_->pickerOnStage(), c.pickerAfter);
        EXPECT_EQ(controller_->appQuitting(), c.appQuits);
        EXPECT_EQ(client.got(GameWrapper::CONTAINER_BACK_BUTTON_PRESSED), c.gameTold);
        EXPECT_EQ(key.isDefaultPrevented(), c.consumed);
        EXPECT_FALSE(controller_->showingMoreGames());
        // When a game is left by this key it first gets the quitting message, then the host lets
        // go of it. The game that handles the key itself stays, and is told only that the key was
        // pressed.
        if (c.front == Front::GameLeavesKey || c.front == Front::GameWithoutField) {
            EXPECT_TRUE(client.got(GameWrapper::CONTAINER_GAME_QUITTING));
            EXPECT_FALSE(host->gameHandedOver());
        }
        controller_.reset();
    }
}

TEST_F(MultiGameTest, AStorePageOpensTheFirstDirectLinkAndNothingElse) {
    begin();
    auto handler = std::make_shared<RecordingHandler>();
    ctx_->urlHandler = handler;
    // The same application is listed twice, and the first entry wins. The list is searched in
    // order, so the order of the links matters.
    ctx_->directLinks = {{"com.other", "https://first.example/x"}, {"com.other", "https://second.example/y"}};
    // The request list belongs to the API class and may already hold entries from the start of the
    // run, so the test compares with the count taken here and not with a fixed number.
    size_t sent = apis::ZKGameDataAPI::requests().size();
    controller_->onOpenAppPurchasePage("com.other");
    ASSERT_EQ(handler->opened.size(), 1u);
    EXPECT_EQ(handler->opened[0], "https://first.example/x");
    ASSERT_EQ(apis::ZKGameDataAPI::requests().size(), sent + 1);
    EXPECT_NE(apis::ZKGameDataAPI::requests().back().find("stat=7"), std::string::npos);
    // An application without a link opens nothing and shows no other page; the only trace is the
    // line in the controller's log.
    controller_->onOpenAppPurchasePage("com.unknown");
    EXPECT_EQ(handler->opened.size(), 1u) << "no default link, no more-games page";
    EXPECT_FALSE(controller_->showingMoreGames());
    EXPECT_TRUE(logged(controllerLog_,
                       "Unable to determine link URL when trying to open app purchase page for: com.unknown"));
}

TEST_F(MultiGameTest, ThePickersScaleAndPlaceFollowTheSettingsAndTheStageSize) {
    // The expected numbers can be worked out from the sizes. A 600 by 1004 stage centres the
    // 1024-high picker at (1004 - 1024) / 2 = -10. With the scale mode forced and "csc" true, 800
    // by 480 gives 800 / 1024 = 0.78125 across and 480 / 600 = 0.8 down. Without "csc" the scales
    // come from "cox" and "coy", each 1 when absent or not a number.
    struct Case {
        const char* settings;
        int width, height;
        double scaleX, scaleY, y;
        bool exactFit;
    } cases[] = {
        {"", 600, 1024, 1, 1, 0, false},
        {"<text xml:lang=\"cox\">0.5</text><text xml:lang=\"coy\">2</text>", 600, 1024, 0.5, 2, 0, false},
        {"<text xml:lang=\"cox\">wide</text>", 600, 1024, 1, 1, 0, false},  // not a number: 1
        {"", 600, 1004, 1, 1, -10, false},                                    // centred: the offset goes up
        {"", 800, 600, 1, 1, 0, true},                                        // any other size: fitted
        {"<text xml:lang=\"stg\">noScaleForced</text><text xml:lang=\"csc\">true</text>", 800, 480, 800.0 / 1024,
         480.0 / 600, 0, false},
        {"<text xml:lang=\"stg\">noScaleForced</text><text xml:lang=\"cox\">0.75</text>", 800, 480, 0.75, 1, 0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        // Each row loads a complete document before the run begins. The third row expects a
        // vertical scale of 1 right after the second set it to 2, so a load must replace the
        // earlier settings and not add to them.
        ALSettings::loadXML(std::string("<application><id>com.brindlecove.larkspurquest</id><description>"
                                        "<text xml:lang=\"mod\">multi</text>") +
                            c.settings + "</description></application>");
        begin(APP_DIR, c.width, c.height);
        showPicker();
        auto loader = controller_->pickerLoader();
        ASSERT_TRUE(controller_->picker());
        EXPECT_DOUBLE_EQ(loader->scaleX(), c.scaleX);
        EXPECT_DOUBLE_EQ(loader->scaleY(), c.scaleY);
        EXPECT_DOUBLE_EQ(loader->y(), c.y);
        // The context carries the same vertical offset as a whole number, so the two have to move
        // together.
        EXPECT_EQ(ctx_->yOffset, static_cast<int>(c.y));
        EXPECT_EQ(stage_->scaleMode() == rt::StageScaleMode::ExactFit, c.exactFit);
        // A game that changed the scale mode gives the picker's back when it ends.
        stage_->setScaleMode(c.exactFit ? rt::StageScaleMode::NoScale : rt::StageScaleMode::ExactFit);
        // The mode was just switched to the opposite of the picker's, so a quit that restored
        // nothing would fail the check that follows, in the fitted rows and the others alike.
        controller_->onGameQuit();
        EXPECT_EQ(stage_->scaleMode() == rt::StageScaleMode::ExactFit, c.exactFit);
        controller_.reset();
    }
}

TEST_F(MultiGameTest, AGameThatCannotStartGivesThePickerBackOnTheBackKey) {
    begin();
    storePicker({box("frame", {box("btn_loadgame_nosuchgame")})});
    ctx_->skipSplash = true;
    showPicker();
    click("btn_loadgame_nosuchgame");
    for (int i = 0; i < 50 && !controller_->gameWrapper->loadFailed(); ++i) runtime_->advance(10);
    ASSERT_TRUE(controller_->gameWrapper->loadFailed());
    // The pointer is taken while the message is showing, so the test can ask afterwards whether
    // that same object has left the stage.
    auto message = controller_->gameWrapper->failureMessage();
    ASSERT_TRUE(message && message->onStage());
    // A failed load does not bring the picker back by itself: the message stays in front until the
    // player presses the back key.
    EXPECT_FALSE(controller_->pickerOnStage());
    pressBack();
    EXPECT_TRUE(controller_->pickerOnStage());
    EXPECT_FALSE(message->onStage()) << "the message of the game that failed goes with it";
}

TEST_F(MultiGameTest, TheNewsViewKeepsItsFirstPlaceAndStepsAsideForThePickerAndMoreGames) {
    // The factory below captures this list by reference and adds each view it makes, so the length
    // of the list is the number of views created. The factory must be removed before the list goes
    // out of scope.
    std::vector<std::shared_ptr<rt::ScriptedWebView>> views;
    rt::WebView::setFactory([&] {
        views.push_back(std::make_shared<rt::ScriptedWebView>());
        return views.back();
    });
    ALSettings::loadXML("<application><id>com.brindlecove.larkspurquest</id><description>"
                        "<text xml:lang=\"mod\">multi</text><text xml:lang=\"dataHost\">http://news.test</text>"
                        "</description></application>");
    begin();
    // The text child gives the container its 300 by 120 extent, from which the view takes its
    // size; the container's position gives the other half of the viewport.
    auto sized = [](const std::string& name, double x, double y) {
        return box(name, {{{"type", "text"}, {"name", "area"}, {"width", 300}, {"height", 120}}}, true, x, y);
    };
    storePicker({box("frame"), box("page_a", {sized("content_webview_daily", 10, 20), box("btn_showpage_b")}),
                 box("page_b", {sized("content_webview_other", 50, 60), box("btn_showpage_a"), box("btn_moregames")},
                     false),
                 box("hidden", {sized("content_webview_never", 0, 0)}, false)});
    showPicker();
    // Only the container on the visible page makes a view. The feeds on the hidden page and in the
    // hidden container create none at this point.
    ASSERT_EQ(views.size(), 1u);
    auto view = views[0];
    // The address starts with the configured data host and ends with the name's argument, here
    // "daily".
    ASSERT_EQ(view->loads(), std::vector<std::string>{"http://news.test/newsfeed/desktop/daily"});
    EXPECT_EQ(view->viewport(), (rt::Rectangle{10, 20, 300, 120}));
    view->finishLoad();
    EXPECT_TRUE(view->stage());
    EXPECT_TRUE(controller_->showingReview());

    // Page b asks for "other" at (50, 60), yet the view made for page a is kept with its address
    // and place. The walk ends on page b because the more-games button is there.
    click("btn_showpage_b");
    click("btn_showpage_a");
    click("btn_showpage_b");
    EXPECT_EQ(views.size(), 1u) << "one view for the run";
    EXPECT_EQ(view->loads().size(), 1u) << "at its first address, whatever feed the page names";
    EXPECT_EQ(view->viewport(), (rt::Rectangle{10, 20, 300, 120}));
    EXPECT_TRUE(view->stage());

    click("btn_moregames");
    EXPECT_TRUE(controller_->showingMoreGames());
    EXPECT_FALSE(view->stage()) << "the more-games page is not covered by the news";
    controller_->closeMoreGames();
    EXPECT_TRUE(view->stage());
    controller_->hidePicker();
    EXPECT_FALSE(view->stage());
    controller_->showPicker();
    EXPECT_TRUE(view->stage());
    // The controller is dropped while the list of views still exists, and then the factory that
    // refers to the list is removed. TearDown repeats both steps without effect.
    controller_.reset();
    rt::WebView::setFactory(nullptr);
}

}  // namespace
