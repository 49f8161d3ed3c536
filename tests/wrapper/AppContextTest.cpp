// Store contexts from setting `ctx`, platform names and the direct links of "directLinks.xml".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "TestRuntime.h"
#include "rt/core/Runtime.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/AppContext.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/PlatformType.h"

using namespace brindlecove::zkgamewrapper;

namespace {

// Gives each test a folder of its own as application and storage directory, and gathers the debug
// lines. Contexts are made directly from a `ctx` value; their links come later, when the test
// advances the runtime.
class AppContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = folder_.path();
        std::filesystem::create_directories(dir_);
        // The application directory is the temporary folder, so a "directLinks.xml" written there
        // by writeLinks() is the one a context loads.
        runtime_ = std::make_unique<rt::test::TestRuntime>(
            rt::Runtime::Options{.storageDir = (dir_ / "store").string(), .applicationDir = dir_.string()});
        token_ = DebugLog::setSink([this](const std::string& l) { lines_.push_back(l); });
    }
    // The sink holds a pointer to this fixture, so it is removed before anything else goes; lines
    // logged while the runtime shuts down no longer reach lines_.
    void TearDown() override {
        DebugLog::removeSink(token_);
        runtime_.reset();
    }
    // Wraps the texts in a small application descriptor. Its id, com.brindlecove.sample, comes
    // back in the referrer that Google Play links get.
    void settings(const std::string& texts) {
        ALSettings::loadXML("<application><id>com.brindlecove.sample</id><description>" + texts +
                            "</description></application>");
    }
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a context reads it.
    void writeLinks(const std::string& text) { std::ofstream(dir_ / "directLinks.xml") << text; }

    // Declared first and so destroyed last, after the members that use the folder.
    TempDir folder_;
    std::filesystem::path dir_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
    std::vector<std::string> lines_;
    int token_ = 0;
};

// The last three rows hold the fallback: an absent, an empty or a differently cased value gives
// the desktop context, with its own log line.
TEST_F(AppContextTest, EveryCtxValueGivesItsPlatformHandlerAndFlags) {
    struct Case {
        // nullopt stands for a setting that is absent, which is a different input from an empty
        // one.
        std::optional<std::string> ctx;
        const char* platformName;
        const char* handler;
        const char* defaultLinkStart;
        bool useMoreGames;
        bool testing;
        const char* line;
    };
    // The value and the platform name are not always the same: nookhub gives nook, appebee gives
    // googleplay, mobil8 gives mobile8 and mobiroo gives ark. The mobiroo and ark rows log the
    // same line and differ in useMoreGames.
    const Case cases[] = {
        {"nook", "nook", "NookURLHandler", "NA", true, false, "Nook Context"},
        {"nookhub", "nook", "NookURLHandler", "NA", true, false, "NookHub Context"},
        {"amazon", "amazon", "StandardURLHandler", "https://", true, false, "Amazon Context"},
        {"appworld", "appworld", "StandardURLHandler", "NA", true, false, "AppWorld Context"},
        {"nabi", "nabi", "NabiURLHandler", "NA", true, false, "Nabi Context"},
        {"googleplay", "googleplay", "StandardURLHandler", "https://", true, false, "Google Context"},
        {"tstore", "tstore", "StandardURLHandler", "NA", true, false, "tStore Context"},
        {"appebee", "googleplay", "StandardURLHandler", "https://", true, false, "appebee Context"},
        {"ark", "ark", "StandardURLHandler", "NA", false, false, "Ark Context"},
        {"meep", "meep", "StandardURLHandler", "meepstore://details?id=", true, false, "Meep Context"},
        {"mobil8", "mobile8", "StandardURLHandler", "NA", false, false, "Mobil8 Context"},
        {"opera", "opera", "StandardURLHandler", "https://", true, false, "Opera Context"},
        {"synapsy", "synapsy", "StandardURLHandler", "https://", true, false, "Synapsy"},
        {"mobiroo", "ark", "StandardURLHandler", "NA", true, false, "Ark Context"},
        {"samsung", "samsung", "StandardURLHandler", "samsungapps://ProductDetail/", true, false,
         "Samsung Context"},
        {"desktop", "desktop", "StandardURLHandler", "https://", true, true, "Desktop Context"},
        {"snappcloud", "snappcloud", "SnappCloudURLHandler", "NA", true, false, "SnappCloud Context Created"},
        {"ios", "ios", "iOSURLHandler", "NA", true, false, "iOS Context Created"},
        {std::nullopt, "desktop", "StandardURLHandler", "https://", true, true, "Unkown Context"},
        {"Desktop", "desktop", "StandardURLHandler", "https://", true, true, "Unkown Context"},
        {"", "desktop", "StandardURLHandler", "https://", true, true, "Unkown Context"},
    };
    for (const auto& c : cases) {
        lines_.clear();
        auto ctx = AppContext::fromSetting(c.ctx);
        SCOPED_TRACE(c.ctx.value_or("(absent)"));
        EXPECT_EQ(ctx->getPlatformName(), c.platformName);
        EXPECT_EQ(ctx->urlHandler->name(), c.handler);
        // rfind() with position 0 can match only at the very start, so this is a prefix test; the
        // rest of the link is left open.
        EXPECT_EQ(ctx->defaultDirectLink.rfind(c.defaultLinkStart, 0), 0u) << ctx->defaultDirectLink;
        EXPECT_EQ(ctx->useMoreGames, c.useMoreGames);
        EXPECT_EQ(ctx->testing, c.testing);
        // Goes by the platform name and not by the setting, so appebee has the referrer as well.
        EXPECT_EQ(ctx->useReferrerInDirectLinks(), std::string(c.platformName) == "googleplay");
        // Built from the platform name too: mobil8 reads "ads/adverts-mobile8.xml".
        EXPECT_EQ(ctx->localAdURL, std::string("ads/adverts-") + c.platformName + ".xml");
        EXPECT_NE(ctx->inGameAdURL.find(std::string("/selector/ads/?d=") + c.platformName),
                  std::string::npos);
        EXPECT_FALSE(ctx->wrapperTapToResume || ctx->skipSplash || ctx->developer);
        // Exactly one line is expected. The runtime is not advanced in this test, so no line about
        // the links file can join it.
        EXPECT_EQ(lines_, std::vector<std::string>{c.line});
    }
}

// The table has names of its own for MOBIROO and APPEBEE, although contexts made from those
// settings carry the names ark and googleplay. Numbers outside the table, negative ones included,
// give "unknown".
TEST_F(AppContextTest, PlatformNamesCoverTheTableAndNothingElse) {
    EXPECT_EQ(PlatformType::platformToString(PlatformType::MOBIROO), "mobiroo");
    EXPECT_EQ(PlatformType::platformToString(PlatformType::APPEBEE), "appebee");
    EXPECT_EQ(PlatformType::platformToString(PlatformType::OPERA), "opera");
    EXPECT_EQ(PlatformType::platformToString(PlatformType::NOOK), "nook");
    EXPECT_EQ(PlatformType::platformToString(17), "unknown");
    EXPECT_EQ(PlatformType::platformToString(-1), "unknown");
}

// Width and height are read independently, and a missing or unreadable one stays empty instead of
// becoming 0.
TEST_F(AppContextTest, DesktopWindowIsSizedOnlyForTheExactDesktopValue) {
    settings("<text lang=\"wid\">800</text>");
    auto ctx = AppContext::fromSetting("desktop");
    EXPECT_EQ(ctx->windowWidth, 800);
    EXPECT_EQ(ctx->windowHeight, std::nullopt);
    settings("<text lang=\"wid\">800</text><text lang=\"hei\">0x258</text>");
    ctx = AppContext::fromSetting("desktop");
    // Hexadecimal is accepted: 0x258 is 2*256 + 5*16 + 8 = 600.
    EXPECT_EQ(ctx->windowHeight, 600);
    // The width setting is still there, but the upper-case value takes the fallback, which leaves
    // the window size empty.
    EXPECT_EQ(AppContext::fromSetting("DESKTOP")->windowWidth, std::nullopt);
    settings("<text lang=\"wid\">wide</text>");
    EXPECT_EQ(AppContext::fromSetting("desktop")->windowWidth, std::nullopt);
}

// webHost replaces just the host in front of the advert path, while moreGamesHost is taken whole
// as the base address.
TEST_F(AppContextTest, PublisherHostsComeFromSettings) {
    settings(
        "<text lang=\"webHost\">http://127.0.0.1:9</text><text "
        "lang=\"moreGamesHost\">http://127.0.0.1:8</text>");
    auto ctx = AppContext::fromSetting("amazon");
    EXPECT_EQ(ctx->inGameAdURL, "http://127.0.0.1:9/selector/ads/?d=amazon");
    EXPECT_EQ(ctx->moreGamesBaseURL, "http://127.0.0.1:8");
}

// Begins with the UTF-8 byte order mark, which the loader has to get past. One name stands under
// both platforms and twice under googleplay, so the same text serves the tests of platform choice
// and of duplicates.
constexpr const char* kLinks =
    "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
    "<directLinks>\n"
    "  <amazon><link name=\"com.brindlecove.a\" uri=\"amzn://apps/android?p=a\"/></amazon>\n"
    "  <googleplay>\n"
    "    <link name=\"com.brindlecove.a\" uri=\"https://play.example/details?id=a\"/>\n"
    "    <link name=\"com.brindlecove.a\" uri=\"https://play.example/second\"/>\n"
    "    <link name=\"b\" uri=\"market://details?id=b\"/>\n"
    "  </googleplay>\n"
    "</directLinks>\n";

// The factory only starts the load, and the links are there after the runtime has advanced. "b"
// exists under googleplay alone, so amazon must not find it.
TEST_F(AppContextTest, DirectLinksArriveAfterTheFactoryForTheCurrentPlatformOnly) {
    settings("");
    writeLinks(kLinks);
    auto amazon = AppContext::fromSetting("amazon");
    EXPECT_TRUE(amazon->directLinks.empty());  // nothing inside the factory
    EXPECT_EQ(amazon->findDirectLink("com.brindlecove.a"), std::nullopt);
    runtime_->advance(1);
    ASSERT_EQ(amazon->directLinks.size(), 1u);
    EXPECT_EQ(amazon->findDirectLink("com.brindlecove.a"), "amzn://apps/android?p=a");
    EXPECT_EQ(amazon->findDirectLink("b"), std::nullopt);
    EXPECT_NE(std::find(lines_.begin(), lines_.end(), "links loaded"), lines_.end());
}

// The appebee context reads the googleplay section, as it goes by the platform name.
TEST_F(AppContextTest, GooglePlayLinksGetTheReferrerAndTheFirstOfTwoNamesWins) {
    settings("");
    writeLinks(kLinks);
    auto ctx = AppContext::fromSetting("appebee");
    runtime_->advance(1);
    // Both links of the same name are kept in the list; it is the lookup that returns the first.
    ASSERT_EQ(ctx->directLinks.size(), 3u);
    // The links already have a query, so the referrer is joined with "&". Its own "=" is written
    // as %3D, which keeps utm_source and the application id together as one value.
    EXPECT_EQ(ctx->findDirectLink("com.brindlecove.a"),
              "https://play.example/details?id=a&referrer=utm_source%3Dcom.brindlecove.sample");
    EXPECT_EQ(ctx->findDirectLink("b"), "market://details?id=b&referrer=utm_source%3Dcom.brindlecove.sample");
}

TEST_F(AppContextTest, MissingOrBrokenLinkFilesAreReportedAndKeepWhatWasRead) {
    auto ctx = AppContext::fromSetting("googleplay");
    runtime_->advance(1);
    EXPECT_TRUE(ctx->directLinks.empty());
    EXPECT_NE(std::find(lines_.begin(), lines_.end(), "Error loading direct link XML."), lines_.end());

    // The text breaks off inside the second link. The first was complete by then and must survive
    // the parse error, hence one link and an error line together.
    writeLinks("<directLinks><googleplay><link name=\"a\" uri=\"x://a\"/><link name=\"b\" uri=");
    lines_.clear();
    ctx = AppContext::fromSetting("googleplay");
    runtime_->advance(1);
    EXPECT_EQ(ctx->directLinks.size(), 1u);
    EXPECT_NE(std::find(lines_.begin(), lines_.end(), "Could not parse direct link xml data."), lines_.end());
}

// The returned pointer is a temporary, gone at the end of its statement. That the weak pointer has
// expired shows that the pending load does not keep the context alive; the advance then only has
// to finish without touching it.
TEST_F(AppContextTest, AContextDroppedBeforeItsLinksArriveIsNotTouched) {
    writeLinks(kLinks);
    std::weak_ptr<AppContext> weak = AppContext::fromSetting("amazon");
    EXPECT_TRUE(weak.expired());
    runtime_->advance(1);  // the pending load must not reach the freed context
}

}  // namespace
