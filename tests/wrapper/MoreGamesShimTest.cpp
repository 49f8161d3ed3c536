// The more-games page and the news feed: the page's address, close locations and handed-on links,
// web mode with its offline state, picture mode, closing without a back key, and the news view's
// showing and hiding.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "TestRuntime.h"
#include "apis/ZKGameDataAPI.h"
#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Renderer.h"
#include "rt/display/Sprite.h"
#include "rt/display/Stage.h"
#include "rt/input/InputDispatcher.h"
#include "rt/text/TextField.h"
#include "rt/util/Links.h"
#include "rt/util/ScriptedWebView.h"
#include "ui/InlineCommand.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/AppContext.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/PlatformType.h"
#include "zkgamewrapper/WrapperState.h"
#include "zkgamewrapper/adservices/MoreGamesShim.h"
#include "zkgamewrapper/adservices/WebViewReviews.h"

using namespace brindlecove::zkgamewrapper;
using adservices::MoreGamesShim;
using adservices::WebViewReviews;
using brindlecove::apis::ZKGameDataAPI;
namespace fs = std::filesystem;

namespace {

// Takes the place of the context's own handler, so links that a page hands on are kept in order as
// text and nothing is opened.
class RecordingHandler : public urlHandlers::IURLHandler {
public:
    std::string name() const override { return "RecordingHandler"; }
    void handleURL(const urlHandlers::SimpleURL& url) override { opened.push_back(url.toString()); }
    std::vector<std::string> opened;
};

// Looks through the whole request log, so a test that repeats its steps has to reset the log
// between rounds to expect the same number again.
size_t statCount(int code) {
    size_t n = 0;
    for (const auto& url : ZKGameDataAPI::requests())
        if (url.find("stat=" + std::to_string(code)) != std::string::npos) ++n;
    return n;
}

// SetUp starts a game with default settings, and open() puts a page on its stage. The page asks
// the factory for its web view, which lands in view_, and the test then plays the browser's part
// through view_ by finishing or failing loads and following links. Closing is seen in closes_,
// handed-on links in handler_.
class MoreGamesShimTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(app_.path() / "store");
        // Each new view replaces view_, so view_ is the one belonging to the page or news feed
        // created last.
        rt::WebView::setFactory([this] {
            view_ = std::make_shared<rt::ScriptedWebView>();
            return view_;
        });
        start();
    }
    // Taken down from the inside out: the page before the stage it sits on, the stage before its
    // runtime. The factory captures this fixture and must not outlast it.
    void TearDown() override {
        page_.reset();
        stage_.reset();
        runtime_.reset();
        rt::WebView::setFactory(nullptr);
    }
    // Tests call this a second time to swap settings and store context. The settings are loaded
    // first, then the runtime and stage are built, and only then is the context made.
    void start(const std::string& settingsXml = "<text xml:lang=\"moreGamesHost\">https://more.example/</text>",
               AppContext::Ptr (*factory)() = &AppContext::googlePlayContext) {
        ALSettings::loadXML("<application><id>com.brindlecove.larkspurquest</id><description>" + settingsXml +
                            "</description></application>");
        runtime_ = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{
            .storageDir = (app_.path() / "store").string(), .applicationDir = app_.path().string()});
        stage_ = rt::Stage::create(600, 1024);
        runtime_->setStage(stage_);
        WrapperState::ORIENTATION = "portrait";
        ctx_ = factory();
        // Set before any page is created, so a page opened from this context hands its links to
        // the recorder.
        ctx_->urlHandler = handler_;
        ZKGameDataAPI::init("com.brindlecove.larkspurquest", "device", ctx_->getPlatformName());
    }
    // Starts the close count afresh, so each opened page is judged by itself. The earlier page is
    // dropped from page_ but stays on the stage unless the test removed it.
    std::shared_ptr<MoreGamesShim> open(const std::string& base = {}) {
        closes_ = 0;
        auto command = std::make_shared<brindlecove::ui::InlineCommand>("Close", [this](const rt::Args&) {
            ++closes_;
            return rt::Value();
        });
        page_ = MoreGamesShim::create({0, 0, 600, 1024}, command, ctx_, "com.brindlecove.larkspurquest", base);
        stage_->addChild(page_);
        // Runs what is pending without letting time pass; a load that goes to the browser needs
        // this pump.
        runtime_->advance(0);
        return page_;
    }
    // Goes through the real input path, so whatever lies on the stage at that point receives the
    // tap, not a page picked by the test.
    void tap(double x, double y) {
        rt::InputDispatcher input(stage_);
        input.pointerDown({x, y});
        input.pointerUp({x, y});
    }
    // The frame as the window shows it: drawn by the same renderer as the frames before.
    uint32_t pixel(int x, int y) {
        renderer_.render(*stage_, frame_);
        return frame_.getPixel(x, y);
    }
    // The bytes are PNG whatever the file name says. PNG is lossless, so the test can compare the
    // exact colour of a pixel afterwards.
    void writePicture(const std::string& name, uint32_t argb) {
        rt::BitmapData picture(600, 1024, false, argb);
        std::string bytes;
        picture.encodePNG(bytes);
        std::ofstream(app_.path() / name, std::ios::binary) << bytes;
    }

    // Declared first and so destroyed last: the directory remains while the members that may use
    // its files go.
    TempDir app_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
    std::shared_ptr<rt::Stage> stage_;
    AppContext::Ptr ctx_;
    std::shared_ptr<RecordingHandler> handler_ = std::make_shared<RecordingHandler>();
    std::shared_ptr<rt::ScriptedWebView> view_;
    std::shared_ptr<MoreGamesShim> page_;
    int closes_ = 0;
    rt::Renderer renderer_;
    rt::BitmapData frame_{600, 1024, false, 0xFF000000};
};

TEST_F(MoreGamesShimTest, PageAddressWithAndWithoutDeveloperTag) {
    struct Case {
        const char* base;
        std::optional<std::string> developer;
        const char* newBase;
        const char* address;
    };
    // A slash at the end of the base is not doubled, and the developer "default" counts as no
    // developer. Any other tag is percent-encoded, so "a b/c" becomes the single path part
    // "a%20b%2Fc" instead of two. A base given by the caller wins over the one in the context.
    const Case cases[] = {
        {"https://more.example", std::nullopt, "", "https://more.example/v/2/googleplay/com.brindlecove.lq/"},
        {"https://more.example/", std::nullopt, "", "https://more.example/v/2/googleplay/com.brindlecove.lq/"},
        {"https://more.example", "default", "", "https://more.example/v/2/googleplay/com.brindlecove.lq/"},
        {"https://more.example", "acme", "", "https://more.example/v/2/googleplay/com.brindlecove.lq/acme/"},
        {"https://more.example", "a b/c", "", "https://more.example/v/2/googleplay/com.brindlecove.lq/a%20b%2Fc/"},
        {"https://more.example", std::nullopt, "https://rewards.example/", "https://rewards.example/v/2/googleplay/com.brindlecove.lq/"},
    };
    for (const auto& c : cases) {
        ctx_->moreGamesBaseURL = c.base;
        ctx_->developer = c.developer;
        EXPECT_EQ(MoreGamesShim::createUrl(*ctx_, "com.brindlecove.lq", c.newBase), c.address)
            << c.base << " " << c.developer.value_or("-");
    }
}

TEST_F(MoreGamesShimTest, NavigationsCloseGoAheadOrAreHandedOn) {
    const std::string address = "https://more.example/v/2/googleplay/com.brindlecove.larkspurquest/";
    struct Case {
        std::string target;
        // Close runs the close command and stops the navigation, Inside lets the view load the
        // address, and Handed stops it and passes the link to the handler.
        enum { Close, Inside, Handed } outcome;
    };
    const Case cases[] = {
        {"http://wrapper.close", Case::Close},
        {"http://wrapper.close/", Case::Close},
        {"wrapper://close/", Case::Close},
        {"HTTP://Wrapper.Close/", Case::Close},
        {"WRAPPER://CLOSE/", Case::Close},
        {"wrapper://close", Case::Handed},
        {"https://wrapper.close/", Case::Handed},
        {address, Case::Inside},
        {"https://MORE.example/v/2/googleplay/com.brindlecove.larkspurquest/", Case::Handed},
        {"market://details?id=air.com.brindlecove.marigoldmanor", Case::Handed},
    };
    for (const auto& c : cases) {
        handler_->opened.clear();
        open();
        // The Inside row relies on this exact address, so a mismatch ends the test before the
        // outcomes are compared.
        ASSERT_EQ(page_->remoteURL(), address);
        ASSERT_FALSE(page_->pictureMode());
        bool wentAhead = view_->followLink(c.target);
        EXPECT_EQ(wentAhead, c.outcome == Case::Inside) << c.target;
        EXPECT_EQ(closes_, c.outcome == Case::Close ? 1 : 0) << c.target;
        EXPECT_EQ(handler_->opened, c.outcome == Case::Handed ? std::vector<std::string>{c.target}
                                                              : std::vector<std::string>{})
            << c.target;
        page_->removeFromParent();
    }
}

TEST_F(MoreGamesShimTest, WebModeLoadsOnTheStageAndShowsTheViewWhenLoaded) {
    // Built directly instead of through open(), so the page can be looked at before it reaches the
    // stage. Creating it makes the view but must not start the load.
    auto page = MoreGamesShim::create({0, 0, 600, 1024}, nullptr, ctx_, "com.brindlecove.larkspurquest");
    ASSERT_TRUE(view_);
    EXPECT_TRUE(view_->loads().empty());
    stage_->addChild(page);
    EXPECT_EQ(view_->loads(), std::vector<std::string>{page->remoteURL()});
    EXPECT_EQ(page->statusText()->text(), "Loading...");
    EXPECT_EQ(statCount(ZKGameDataAPI::STAT_MOREGAMES_OPEN), 1u);
    // The view stays off the stage until its load is done, which leaves the status text in sight
    // meanwhile.
    EXPECT_FALSE(view_->stage());
    view_->finishLoad("More games");
    EXPECT_EQ(view_->stage(), stage_);
    // Leaving the stage is what disposes of the view; the page object itself is still held here.
    page->removeFromParent();
    EXPECT_TRUE(view_->disposed());
    EXPECT_FALSE(view_->stage());
}

TEST_F(MoreGamesShimTest, LoadErrorShowsTheOfflineTextKeepsTheViewOffAndAnyTapClosesOnce) {
    open();
    tap(300, 300);
    EXPECT_EQ(closes_, 0);  // still loading: a tap on the page is no close
    view_->failLoad();
    EXPECT_TRUE(page_->hadError());
    EXPECT_EQ(page_->statusText()->text(),
              "This feature requires an internet connection.\nPlease use your back button to return to the game.");
    // A load reported as finished after the error must not bring the view back over the offline
    // text.
    view_->finishLoad();
    EXPECT_FALSE(view_->stage());
    tap(300, 300);
    EXPECT_EQ(closes_, 1);
}

TEST_F(MoreGamesShimTest, WhereTheViewIsTheBrowserThePageSaysSoOrGoesOfflineAndATapCloses) {
    // The runtime's own kind: the page goes to the user's browser, which may refuse it.
    rt::WebView::setFactory(nullptr);
    struct Case {
        const char* name;
        bool browserTakesIt;
        const char* text;
    };
    const Case cases[] = {
        {"browser opens it", true, MoreGamesShim::BROWSER_TEXT},
        {"no browser", false, MoreGamesShim::OFFLINE_TEXT},
    };
    for (const auto& c : cases) {
        std::vector<std::string> opened;
        // The return value decides which text follows: true means that the browser took the page,
        // false leads to the same text as being offline.
        rt::setURLOpener([&](const std::string& url) {
            opened.push_back(url);
            return c.browserTakesIt;
        });
        open();  // the load is handed to the browser at the next pump
        // The opener refers to variables of this loop round, so it is removed before they go. The
        // pump inside open() has already used it.
        rt::setURLOpener(nullptr);
        EXPECT_EQ(opened, std::vector<std::string>{page_->remoteURL()}) << c.name;
        EXPECT_EQ(page_->statusText()->text(), c.text) << c.name;
        EXPECT_EQ(page_->openedOutside(), c.browserTakesIt) << c.name;
        tap(300, 300);
        EXPECT_EQ(closes_, 1) << c.name;
        page_->removeFromParent();
    }
}

TEST_F(MoreGamesShimTest, PageThatNeverLoadsClosesWithItsOwnButton) {
    open();
    auto button = page_->closeButton();
    ASSERT_TRUE(button);
    // Asking the button for its place keeps the tap on it if the layout changes. No load is
    // finished here, so the page is still in its loading state, where a tap elsewhere does
    // nothing.
    auto where = button->localToGlobal({0, 0});
    tap(where.x, where.y);
    EXPECT_EQ(closes_, 1);
}

TEST_F(MoreGamesShimTest, EventsAfterTheStageAreIgnored) {
    open();
    // page_ still holds the page after its removal, so the late events below arrive at a living
    // object that has to ignore them.
    page_->removeFromParent();
    view_->finishLoad();
    view_->failLoad();
    EXPECT_FALSE(view_->stage());
    EXPECT_FALSE(page_->hadError());
}

TEST_F(MoreGamesShimTest, GpuRenderingInsetsThePageByTheContextsOffset) {
    WrapperState::renderMode = "gpu";
    ctx_->yOffset = 20;
    open();
    // The offset moves the top down and shortens the page by the same amount, 1024 - 20 = 984, so
    // the bottom edge stays at the stage's end. The web view has to follow the same rectangle.
    EXPECT_EQ(page_->pageRect(), (rt::Rectangle{0, 20, 600, 984}));
    EXPECT_EQ(view_->viewport(), (rt::Rectangle{0, 20, 600, 984}));
    // The offset is still 20 here, so the full-size page shows that it counts only in gpu mode.
    // The mode is shared static state, and this also puts it back for later tests.
    WrapperState::renderMode = "cpu";
    open();
    EXPECT_EQ(page_->pageRect(), (rt::Rectangle{0, 0, 600, 1024}));
}

TEST_F(MoreGamesShimTest, PictureModeShowsThePictureForTheOrientationAndATapCloses) {
    writePicture("moregamesP.jpg", 0xFF3366AA);
    struct Case {
        const char* name;
        std::string settings;
        AppContext::Ptr (*factory)();
    };
    // Three separate reasons lead to the picture: the store context, the "loc" setting, and having
    // no host for the page. In the second row "loc" wins although a host is configured.
    const Case cases[] = {
        {"no more-games use", "<text xml:lang=\"moreGamesHost\">https://more.example</text>", &AppContext::arkContext},
        {"loc true", "<text xml:lang=\"moreGamesHost\">https://more.example</text><text xml:lang=\"loc\">true</text>",
         &AppContext::googlePlayContext},
        {"no site configured", "", &AppContext::desktopContext},
    };
    for (const auto& c : cases) {
        start(c.settings, c.factory);
        // Cleared so that the check below proves a view was created for this row and is not left
        // over from an earlier one.
        view_.reset();
        // The game's screen beneath: an opaque picture over the whole stage.
        auto under = std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(600, 1024, false, 0xFF00AA00));
        stage_->addChild(under);
        // Drawing the game's screen first also fills the kept frame, so the page must really paint
        // over it to pass the later colour check.
        EXPECT_EQ(pixel(300, 500), 0x00AA00u);
        open();
        runtime_->advance(0);
        EXPECT_TRUE(page_->pictureMode()) << c.name;
        ASSERT_TRUE(view_) << c.name;
        // Picture mode creates its web view too, but never gives it an address. Opening is still
        // counted as a statistic.
        EXPECT_TRUE(view_->loads().empty()) << c.name;
        EXPECT_EQ(statCount(ZKGameDataAPI::STAT_MOREGAMES_OPEN), 1u) << c.name;
        EXPECT_EQ(pixel(300, 500), 0x3366AAu) << c.name;
        tap(300, 500);
        EXPECT_EQ(closes_, 1) << c.name;
        // The page goes before start() replaces the stage and runtime under it, and the log is
        // reset because the next row again expects exactly one opening.
        page_->removeFromParent();
        page_.reset();
        ZKGameDataAPI::reset();
    }
}

TEST_F(MoreGamesShimTest, MissingPictureLeavesAGreyPageThatATapStillCloses) {
    start("", &AppContext::arkContext);
    // The colour is not needed; the call draws one frame without the page, so the grey below has
    // to replace something already drawn.
    pixel(300, 500);
    open();
    runtime_->advance(0);
    EXPECT_EQ(pixel(300, 500), 0xF3F3F3u);
    tap(300, 500);
    EXPECT_EQ(closes_, 1);
}

// Reuses the stage, handler and view factory unchanged; only the suite name is new.
class WebViewReviewsTest : public MoreGamesShimTest {};

TEST_F(WebViewReviewsTest, HiddenWhileLoadingStaysDetachedUntilShown) {
    struct Case {
        const char* name;
        std::vector<char> steps;  // h: hide, s: show, l: the load completes
        bool attached;
    };
    // The view is attached only when it is loaded and not hidden, in whichever order that comes
    // about. Hiding is a state and not a count, so one show undoes two hides. Showing before the
    // load is done attaches nothing.
    const Case cases[] = {
        {"loads", {'l'}, true},
        {"hidden during the load", {'h', 'l'}, false},
        {"hidden, loaded, shown", {'h', 'l', 's'}, true},
        {"shown before loading", {'s'}, false},
        {"loaded then hidden", {'l', 'h'}, false},
        {"hidden twice, shown once", {'l', 'h', 'h', 's'}, true},
    };
    for (const auto& c : cases) {
        auto news = WebViewReviews::create(stage_, {10, 20, 300, 200}, handler_, "https://data.example/newsfeed/x");
        // Unlike the more-games page, the news view starts loading as soon as it is created.
        EXPECT_EQ(view_->loads(), std::vector<std::string>{"https://data.example/newsfeed/x"}) << c.name;
        EXPECT_EQ(view_->viewport(), (rt::Rectangle{10, 20, 300, 200})) << c.name;
        for (char step : c.steps) {
            if (step == 'h') news->hide();
            if (step == 's') news->show();
            if (step == 'l') view_->finishLoad();
        }
        EXPECT_EQ(view_->stage() == stage_, c.attached) << c.name;
    }
}

TEST_F(WebViewReviewsTest, EveryOtherAddressIsHandedOnCloseLocationsIncluded) {
    auto news = WebViewReviews::create(stage_, {0, 0, 300, 200}, handler_, "https://data.example/newsfeed/x");
    view_->finishLoad();
    EXPECT_TRUE(view_->followLink("https://data.example/newsfeed/x"));
    // The news feed has no close command, so a close location is an ordinary foreign link here and
    // goes to the handler.
    EXPECT_FALSE(view_->followLink("wrapper://close/"));
    EXPECT_FALSE(view_->followLink("https://DATA.example/newsfeed/x"));
    EXPECT_EQ(handler_->opened, (std::vector<std::string>{"wrapper://close/", "https://DATA.example/newsfeed/x"}));
    // A failure after a finished load leaves the feed on the stage; only dispose() takes it off
    // here.
    view_->failLoad();
    EXPECT_EQ(view_->stage(), stage_);
    news->dispose();
    EXPECT_FALSE(view_->stage());
    EXPECT_TRUE(view_->disposed());
}

}  // namespace
