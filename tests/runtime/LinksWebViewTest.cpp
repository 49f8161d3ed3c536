/*
 * Checks two kinds of web view: the default one, which passes the page to the browser opener, and
 * a scripted one, which the test steers by hand. Listeners added by record write change, complete
 * and error events into one list, so their order can be compared. The opener and the view factory
 * are global and are cleared after each test.
 */
#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "rt/core/Runtime.h"
#include "rt/util/Links.h"
#include "rt/util/LocationChangeEvent.h"
#include "rt/util/ScriptedWebView.h"

namespace {

class LinksWebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::setURLOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        rt::setURLOpener(nullptr);
        rt::WebView::setFactory(nullptr);
    }
    void record(const std::shared_ptr<rt::WebView>& view) {
        view->addEventListener(rt::LocationChangeEvent::LOCATION_CHANGE, [this](rt::Event& e) {
            events.push_back("change:" + static_cast<rt::LocationChangeEvent&>(e).location);
        });
        view->addEventListener(rt::Event::COMPLETE, [this](rt::Event&) { events.push_back("complete"); });
        view->addEventListener("error", [this](rt::Event&) { events.push_back("error"); });
    }
    rt::test::TestRuntime runtime;
    std::vector<std::string> opened, events;
};

TEST_F(LinksWebViewTest, DesktopViewOpensThePageInTheBrowserAfterTheCall) {
    auto view = rt::WebView::create();
    record(view);
    view->loadURL("https://example.org/v/2/desktop/game/");
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(opened.empty());
    // loadURL only queues the work; the opener and the events run when the runtime next turns,
    // even with no time passing.
    runtime.advance(0);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/v/2/desktop/game/"});
    EXPECT_EQ(events, (std::vector<std::string>{"change:https://example.org/v/2/desktop/game/", "complete"}));

    // A page of a scheme nobody handles is refused and reported; a disposed view says nothing.
    events.clear();
    view->loadURL("javascript:alert(1)");
    runtime.advance(0);
    EXPECT_EQ(events, std::vector<std::string>{"error"});
    events.clear();
    view->loadURL("https://example.org/again");
    // Disposed between the call and the turn that would have done the work, so the queued load
    // must report nothing.
    view->dispose();
    runtime.advance(0);
    EXPECT_TRUE(events.empty());
}

TEST_F(LinksWebViewTest, ScriptedViewLetsListenersCancelNavigation) {
    std::shared_ptr<rt::ScriptedWebView> scripted;
    // The factory also keeps the concrete view in scripted, so the test can call finishLoad and
    // followLink on it.
    rt::WebView::setFactory([&] { return scripted = std::make_shared<rt::ScriptedWebView>(); });
    auto view = rt::WebView::create();
    ASSERT_EQ(view, scripted);
    record(view);
    view->addEventListener(rt::LocationChangeEvent::LOCATION_CHANGING, [](rt::Event& e) {
        if (static_cast<rt::LocationChangeEvent&>(e).location != "https://example.org/page")
            e.preventDefault();
    });
    view->loadURL("https://example.org/page");
    scripted->finishLoad("More games");
    EXPECT_EQ(view->title(), "More games");
    // The LOCATION_CHANGING listener prevents this address, so followLink returns false and the
    // location stays as it was.
    EXPECT_FALSE(scripted->followLink("http://wrapper.close"));
    EXPECT_EQ(view->location(), "https://example.org/page");
    EXPECT_TRUE(scripted->followLink("https://example.org/page"));
    // Loading gives one change and one complete. Following a link to the page already shown gives
    // only another complete, and the prevented link gives nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"change:https://example.org/page", "complete", "complete"}));
    EXPECT_TRUE(opened.empty());
}

}  // namespace
