// The house-advert banner: the feed from the advert selector or the packaged list, the rules an
// entry must pass, rotation, placement, visibility during loads, taps and shutdown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "ServicePeer.h"
#include "TempDir.h"
#include "TestRuntime.h"
#include "apis/ZKGameDataAPI.h"
#include "rt/core/Runtime.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Sprite.h"
#include "rt/display/Stage.h"
#include "rt/input/InputDispatcher.h"
#include "rt/module/Loader.h"
#include "rt/net/URLLoader.h"
#include "rt/xml/Xml.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/AppContext.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/WrapperState.h"
#include "zkgamewrapper/adservices/Advert.h"
#include "zkgamewrapper/adservices/AdvertRotator.h"
#include "zkgamewrapper/adservices/InGameAd.h"

using namespace brindlecove::zkgamewrapper;
using adservices::Advert;
using adservices::AdvertRotator;
using adservices::InGameAd;
using brindlecove::apis::ZKGameDataAPI;
using testsupport::ServicePeer;
namespace fs = std::filesystem;

namespace {

// Stands in for the real link opener: nothing is opened, so a tap can be checked by what was
// handed over. start() puts the same instance into whichever context it makes.
class RecordingHandler : public urlHandlers::IURLHandler {
public:
    std::string name() const override { return "RecordingHandler"; }
    void handleURL(const urlHandlers::SimpleURL& url) override {
        opened.emplace_back(url.protocol.value_or("<none>"), url.rest);
    }
    std::vector<std::pair<std::string, std::string>> opened;
};

// Fills one colour, alpha byte first (0xFFFF0000 is opaque red), and encodes it in memory, so the
// tests need no picture files of their own.
std::string pngBytes(int width, int height, uint32_t argb) {
    rt::BitmapData picture(width, height, true, argb);
    std::string bytes;
    picture.encodePNG(bytes);
    return bytes;
}

// The values are pasted in without escaping, so they must hold no quotes, ampersands or angle
// brackets. The default link is one that passes the link rule, which leaves the picture address as
// the thing under test.
std::string advert(const std::string& id, const std::string& imageUrl,
                   const std::string& link = "https://games.example/x") {
    return "<advert id=\"" + id + "\" imageUrl=\"" + imageUrl + "\" link=\"" + link + "\"/>";
}

std::string feed(const std::vector<std::string>& adverts) {
    std::string text = "<adverts>";
    for (const auto& a : adverts) text += a;
    return text + "</adverts>";
}

// Counts among the requests that ZKGameDataAPI keeps itself, not the fixture. They can carry over
// from run to run, so a test that compares several runs calls reset() before each one.
size_t statCount(int code) {
    size_t n = 0;
    for (const auto& url : ZKGameDataAPI::requests())
        if (url.find("stat=" + std::to_string(code)) != std::string::npos) ++n;
    return n;
}

class InGameAdTest : public ::testing::Test {
protected:
    // Writes the pictures but no advert list: a test that wants a packaged list writes it before
    // the banner loads.
    void SetUp() override {
        fs::create_directories(app_.path() / "ads");
        fs::create_directories(app_.path() / "store");
        write("ads/red.png", pngBytes(40, 20, 0xFFFF0000));
        write("ads/green.png", pngBytes(40, 20, 0xFF00FF00));
        write("ads/blue.png", pngBytes(40, 20, 0xFF0000FF));
        sink_ = DebugLog::setSink([this](const std::string& line) { debug_.push_back(line); });
        // The served pictures are 30 by 30 and the packaged ones 40 by 20, so the size on the
        // stage tells which kind is shown.
        peer_.reply("/pics/red.png", pngBytes(30, 30, 0xFFFF0000));
        peer_.reply("/pics/green.png", pngBytes(30, 30, 0xFF00FF00));
    }
    void TearDown() override {
        // The banner goes first, while the stage and runtime it works with still exist. The sink
        // goes last, so lines logged during the teardown are still caught, but it must go before
        // the fixture does because it captures this.
        banner_.reset();
        stage_.reset();
        runtime_.reset();
        DebugLog::removeSink(sink_);
    }
    // The name is relative to the application folder, and its parent folder must already exist. An
    // existing file is replaced, and the temporary stream closes at the end of the statement, so
    // the bytes are on disk before the caller goes on.
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(app_.path() / name, std::ios::binary) << bytes;
    }
    // A run whose settings are `settingsXml` (the <text> elements) and whose context is made by
    // `factory` after them; the advert selector is the local peer unless `withSelector` is false.
    void start(AppContext::Ptr (*factory)() = &AppContext::desktopContext, const std::string& settingsXml = {},
               bool withSelector = true, int stageWidth = 600, int stageHeight = 1024) {
        std::string selector =
            withSelector ? "<text xml:lang=\"webHost\">" + peer_.base() + "</text>" : std::string();
        // settingsXml is pasted in as it stands, so it must be well-formed elements or the whole
        // settings document breaks.
        ALSettings::loadXML("<application><id>com.brindlecove.larkspurquest</id><description>" + selector +
                            settingsXml + "</description></application>");
        // The temporary folder serves as the application folder, which is how an address such as
        // ads/red.png finds the picture written in SetUp.
        runtime_ = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{
            .storageDir = (app_.path() / "store").string(), .applicationDir = app_.path().string()});
        stage_ = rt::Stage::create(stageWidth, stageHeight);
        runtime_->setStage(stage_);
        // Where the game module sits: the banner goes above it.
        stage_->addChild(std::make_shared<rt::Sprite>());
        // A second child makes the index check meaningful: a banner at index 1 has to lie between
        // the two, where with a single child it could simply have been added on top.
        stage_->addChild(std::make_shared<rt::Sprite>());
        ctx_ = factory();
        ctx_->urlHandler = handler_;
        ZKGameDataAPI::init("com.brindlecove.larkspurquest", "device", ctx_->getPlatformName());
        // The game id is read here, so a test that wants another one has to set gameId_ before it
        // calls start().
        banner_ = std::make_shared<InGameAd>(stage_, ctx_, gameId_);
        // Lines of level 2 and up land in both lists, so errors_ is a subset of log_.
        banner_->log = [this](const std::string& text, int level) {
            log_.push_back(text);
            if (level >= 2) errors_.push_back(text);
        };
    }
    // Runs the loop until the feed's outcome and its pictures are in: no transfer in flight and no
    // picture still loading for a few rounds in a row (local loads take a round each).
    void settle() {
        int idleRounds = 0;
        ServicePeer::pumpUntil(*runtime_, [&] {
            // With no rotator the transfers alone decide, so a run that ends without any advert
            // still settles instead of waiting for one.
            bool idle = rt::URLLoader::activeTransfers() == 0;
            if (auto rotator = banner_->adRotator())
                for (const auto& ad : rotator->adverts()) idle = idle && (ad->loaded() || ad->failed());
            // One busy round sets the count back to zero. This bridges the gap between the end of
            // the feed and the start of its picture requests, which would otherwise look like the
            // end.
            idleRounds = idle ? idleRounds + 1 : 0;
            return idleRounds >= 5;
        });
    }
    // The wait for tests that build a rotator themselves: settle() would look for the adverts in
    // banner_, which has none there. Local pictures are not counted as transfers here, so the five
    // quiet rounds are what gives them time to load or fail.
    void idle() {
        int idleRounds = 0;
        ServicePeer::pumpUntil(*runtime_, [&] {
            idleRounds = rt::URLLoader::activeTransfers() == 0 ? idleRounds + 1 : 0;
            return idleRounds >= 5;
        });
    }
    // False before placement, after shutdown and while hidden: a hidden banner keeps its
    // container, which is merely off the stage.
    bool onStage() const { return banner_->container() && banner_->container()->stage() == stage_; }
    // Empty when there is no rotator or no current advert, so a table row can say "no banner" with
    // an empty id.
    std::string shownId() const {
        auto rotator = banner_->adRotator();
        return rotator && rotator->currentAdvert() ? rotator->currentAdvert()->id : std::string();
    }
    // Leaves out the picture requests that the same peer answers. The peer keeps requests across
    // runs, so a looping test compares with a count taken before.
    size_t selectorRequests() const {
        size_t n = 0;
        for (const auto& r : peer_.requests())
            if (r.path == "/selector/ads/") ++n;
        return n;
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the peer,
    // the runtime and the stage.
    TempDir app_;
    ServicePeer peer_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
    std::shared_ptr<rt::Stage> stage_;
    AppContext::Ptr ctx_;
    std::shared_ptr<RecordingHandler> handler_ = std::make_shared<RecordingHandler>();
    std::string gameId_ = "com.brindlecove.larkspurquest";
    std::shared_ptr<InGameAd> banner_;
    std::vector<std::string> log_, errors_, debug_;
    int sink_ = 0;
};

TEST_F(InGameAdTest, RotatorWrapsBothWaysAndPassesOverFailedPictures) {
    start();
    struct Case {
        const char* name;
        std::vector<std::string> pictures;  // "" is a picture that fails
        std::vector<char> steps;            // n: next, p: previous
        std::vector<int> shown;             // the index after each step
    };
    // In "failed passed over", next goes from 0 past the failed 1 to 2, next wraps to 0, and
    // previous wraps back to 2. In "first failed" the index is already 1 before the first step,
    // and both steps pass over 0 and come back to 1.
    const Case cases[] = {
        {"three forwards", {"ads/red.png", "ads/green.png", "ads/blue.png"}, {'n', 'n', 'n'}, {1, 2, 0}},
        {"back from the first", {"ads/red.png", "ads/green.png", "ads/blue.png"}, {'p', 'p'}, {2, 1}},
        {"one advert", {"ads/red.png"}, {'n', 'p', 'n'}, {0, 0, 0}},
        {"failed passed over", {"ads/red.png", "ads/missing.png", "ads/blue.png"}, {'n', 'n', 'p'}, {2, 0, 2}},
        {"first failed", {"ads/missing.png", "ads/green.png"}, {'n', 'n'}, {1, 1}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> entries;
        for (size_t i = 0; i < c.pictures.size(); ++i) entries.push_back(advert(std::to_string(i), c.pictures[i]));
        auto doc = rt::XmlDocument::parse(feed(entries));
        auto rotator = AdvertRotator::create(doc->root().children("advert"), handler_, gameId_);
        // A picture can be passed over only once its failure is known, so the steps must wait for
        // the loads.
        idle();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            if (c.steps[i] == 'n') rotator->nextAdvert(); else rotator->previousAdvert();
            EXPECT_EQ(rotator->currentIndex(), c.shown[i]) << c.name << ", step " << i;
            // Exactly one child after a step means the advert shown before was taken off, not
            // covered up.
            EXPECT_EQ(rotator->numChildren(), 1) << c.name;
            EXPECT_EQ(rotator->getChildAt(0), rotator->currentAdvert()) << c.name;
        }
        rotator->dispose();
        // After dispose() a step must neither move the index nor bring a picture back.
        rotator->nextAdvert();
        EXPECT_EQ(rotator->currentIndex(), 0) << c.name;
        EXPECT_EQ(rotator->numChildren(), 0) << c.name;
    }
}

// No step is taken here: the failure of the shown picture has to move the rotator on by itself.
TEST_F(InGameAdTest, ShownAdvertWhosePictureFailsGivesWayToTheNext) {
    start();
    auto doc = rt::XmlDocument::parse(feed({advert("a", "ads/missing.png"), advert("b", "ads/green.png")}));
    auto rotator = AdvertRotator::create(doc->root().children("advert"), handler_, gameId_);
    EXPECT_EQ(rotator->currentIndex(), 0);  // not known yet
    idle();
    EXPECT_EQ(rotator->currentIndex(), 1);
}

TEST_F(InGameAdTest, PictureAddressRule) {
    start();
    // With this folder in place ads/sub/../red.png names a real picture, so its refusal is due to
    // the dots and not to a missing file.
    fs::create_directories(app_.path() / "ads" / "sub");
    struct Case {
        std::string url;
        bool allowed;
    };
    // The rule judges the address as text. Parent steps are refused even where they end inside the
    // folder, also when written as %2e%2e, and the scheme counts in either case: FILE is refused
    // just as HTTPS is accepted.
    const Case cases[] = {
        {"ads/red.png", true},
        {"ads/sub/../red.png", false},
        {"../outside.png", false},
        {"ads/%2e%2e/%2e%2e/outside.png", false},
        {"file://" + (app_.path() / "ads/red.png").string(), false},
        {"FILE:///etc/hosts", false},
        {"/etc/hosts", false},
        {"app-storage:/pic.png", false},
        {"javascript:alert(1)", false},
        {"http://cdn.example/pic.png", true},
        {"HTTPS://cdn.example/pic.png", true},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Advert::pictureAddressAllowed(c.url), c.allowed) << c.url;
}

TEST_F(InGameAdTest, PlacementUnderNoScaleForced) {
    struct Case {
        const char* stg;
        const char* orientation;
        int stageWidth, stageHeight;
        double x, y, scaleX, scaleY;
    };
    // The full size is 1024 by 600 in landscape and 600 by 1024 in portrait. A 512 by 300
    // landscape stage gives 512/1024 and 300/600, both 0.5, so the point (100, 50) becomes (50,
    // 25). The third row shows that the axes scale separately: 1024/1024 is 1 while 300/600 is
    // 0.5. Other modes leave point and scale alone.
    const Case cases[] = {
        {"noScaleForced", "landscape", 512, 300, 50, 25, 0.5, 0.5},
        {"noScaleForced", "portrait", 300, 512, 50, 25, 0.5, 0.5},
        {"noScaleForced", "landscape", 1024, 300, 100, 25, 1, 0.5},
        {"noScale", "landscape", 512, 300, 100, 50, 1, 1},
        {nullptr, "portrait", 512, 300, 100, 50, 1, 1},
    };
    for (const auto& c : cases) {
        std::string settings = c.stg ? "<text xml:lang=\"stg\">" + std::string(c.stg) + "</text>" : "";
        start(&AppContext::desktopContext, settings, true, c.stageWidth, c.stageHeight);
        // This is static and keeps the previous row's value, so it is set for each row, before the
        // banner is placed.
        WrapperState::ORIENTATION = c.orientation;
        banner_->loadAndShowAd(100, 50);
        // There is no wait before this check: the container has to be in place as soon as
        // loadAndShowAd returns, whether or not the feed has arrived.
        auto box = banner_->container();
        ASSERT_TRUE(box);
        EXPECT_DOUBLE_EQ(box->x(), c.x) << c.stg << " " << c.orientation;
        EXPECT_DOUBLE_EQ(box->y(), c.y) << c.stg << " " << c.orientation;
        EXPECT_DOUBLE_EQ(box->scaleX(), c.scaleX) << c.stg << " " << c.orientation;
        EXPECT_DOUBLE_EQ(box->scaleY(), c.scaleY) << c.stg << " " << c.orientation;
        // The feed may still be on its way, so the banner is shut down before the next start()
        // replaces its stage and runtime.
        banner_->shutdownAd();
    }
}

TEST_F(InGameAdTest, RemoteFeedArrivesShowsAtIndexOneAndRotates) {
    // The space and the ampersand test the escaping: unescaped, the id would be cut to "pick me"
    // and a stray parameter "more" would appear.
    gameId_ = "pick me&more";
    peer_.reply("/selector/ads/", feed({advert("7", peer_.base() + "/pics/red.png"),
                                        advert("8", peer_.base() + "/pics/green.png"),
                                        advert("9", "ads/blue.png", "nookdetails://2940043357291")}));
    start(&AppContext::desktopContext, "<text xml:lang=\"ads\">0.5</text>");
    banner_->loadAndShowAd(100, 60);
    settle();
    ASSERT_EQ(selectorRequests(), 1u);
    // The feed request has to be the first, since the picture addresses are known only from its
    // answer.
    auto request = peer_.requests().front();
    EXPECT_EQ(request.param("d"), "desktop");
    EXPECT_EQ(request.param("g"), "pick me&more");
    EXPECT_FALSE(request.hasParam("more"));
    ASSERT_TRUE(onStage());
    EXPECT_EQ(stage_->getChildIndex(banner_->container()), 1);
    EXPECT_EQ(shownId(), "7");
    // Half-size pictures, at the banner's point.
    auto bounds = banner_->container()->getBounds(stage_.get());
    EXPECT_DOUBLE_EQ(bounds.x, 100);
    EXPECT_DOUBLE_EQ(bounds.y, 60);
    // 30 pixels wide at half size gives 15; a packaged picture would give 20.
    EXPECT_DOUBLE_EQ(bounds.width, 15);
    // Advert 7 is already showing, so the third step is the one that wraps.
    for (const char* expected : {"8", "9", "7"}) {
        banner_->showNextAd();
        EXPECT_EQ(shownId(), expected);
    }
    // The view is counted once for the banner, not again for the adverts that three steps brought
    // up.
    EXPECT_EQ(statCount(ZKGameDataAPI::STAT_ADVERT_VIEW), 1u);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(selectorRequests(), 1u);  // no local list, no timer
}

TEST_F(InGameAdTest, FeedFallsBackToThePackagedListOnce) {
    struct Case {
        std::string name;
        std::optional<ServicePeer::Fault> fault;  // for the selector's answer
        std::string remote;                       // its body when it answers
        std::optional<std::string> local;         // the packaged list, none: missing
        std::string shown;                        // "" when no banner
        size_t errorLines;
    };
    const std::string oneLocal = feed({advert("local", "ads/red.png")});
    const std::string oneRemote = feed({advert("remote", "ads/green.png")});
    // A failed transfer costs one error line. An answer that arrives but yields no usable advert
    // falls back without one, and a missing, empty or broken packaged list adds none either.
    std::vector<Case> cases = {
        {"remote answers", std::nullopt, oneRemote, oneLocal, "remote", 0},
        {"server error", ServicePeer::Fault::HttpError, oneRemote, oneLocal, "local", 1},
        {"cut off", ServicePeer::Fault::CutOff, oneRemote, oneLocal, "local", 1},
        {"empty feed", std::nullopt, "<adverts/>", oneLocal, "local", 0},
        {"not XML", std::nullopt, "Service Unavailable <<", oneLocal, "local", 0},
        {"an html page", std::nullopt, "<html><body>down</body></html>", oneLocal, "local", 0},
        {"every entry refused", std::nullopt, feed({advert("bad", "file:///etc/hosts")}), oneLocal, "local", 0},
        {"error, then no list", ServicePeer::Fault::HttpError, oneRemote, std::nullopt, "", 1},
        {"empty, then empty list", std::nullopt, "<adverts/>", "<adverts/>", "", 0},
        {"empty, then broken list", std::nullopt, "<adverts/>", "<adverts><advert", "", 0},
    };
    // Each broken document is used twice: as the selector's answer, where the packaged list must
    // step in, and as the packaged list itself, where no banner may appear.
    for (const auto& file : fixtureFiles("broken-xml")) {
        cases.push_back({"remote " + file.filename().string(), std::nullopt, fixtureBytes(file), oneLocal, "local", 0});
        cases.push_back({"empty, then local " + file.filename().string(), std::nullopt, "<adverts/>",
                         fixtureBytes(file), "", 0});
    }
    for (const auto& c : cases) {
        // The list from the previous row would otherwise be found by a row that needs it missing.
        fs::remove(app_.path() / "ads" / "adverts-desktop.xml");
        if (c.local) write("ads/adverts-desktop.xml", *c.local);
        peer_.reply("/selector/ads/", c.remote);
        // The fault applies to the peer's next answer, so it has to be queued before the banner
        // asks for the feed.
        if (c.fault) peer_.next(*c.fault);
        size_t before = selectorRequests();
        ZKGameDataAPI::reset();
        log_.clear();
        errors_.clear();
        start();
        banner_->loadAndShowAd(0, 0);
        settle();
        // One request per run: a failed or useless answer is not asked for again.
        EXPECT_EQ(selectorRequests() - before, 1u) << c.name;
        EXPECT_EQ(shownId(), c.shown) << c.name;
        EXPECT_EQ(onStage(), !c.shown.empty()) << c.name;
        EXPECT_EQ(statCount(ZKGameDataAPI::STAT_ADVERT_VIEW), c.shown.empty() ? 0u : 1u) << c.name;
        EXPECT_EQ(errors_.size(), c.errorLines) << c.name;
    }
}

TEST_F(InGameAdTest, ContextWithoutMoreGamesReadsOnlyThePackagedList) {
    // The name of the packaged list follows the platform: adverts-ark.xml here,
    // adverts-desktop.xml for the desktop context.
    write("ads/adverts-ark.xml", feed({advert("1", "ads/red.png")}));
    start(&AppContext::arkContext);
    banner_->loadAndShowAd(10, 10);
    settle();
    // start() did configure the selector, so the zero shows that the context, not a missing
    // address, keeps the banner off the network.
    EXPECT_EQ(peer_.count(), 0u);
    EXPECT_EQ(shownId(), "1");
    EXPECT_TRUE(onStage());
}

TEST_F(InGameAdTest, EntriesWithRefusedPicturesOrLinksAreSkippedWithALine) {
    // A readable picture outside ads, so that the "file" and "up" entries are refused by the
    // address rule and not because nothing could be loaded.
    write("secret.png", pngBytes(10, 10, 0xFF000000));
    // The first two entries fail on their picture, the next two on their link: one has a script
    // scheme, the other no scheme at all. Only the last may reach the rotator.
    peer_.reply("/selector/ads/",
                feed({advert("file", "file://" + (app_.path() / "secret.png").string()),
                      advert("up", "ads/../secret.png"), advert("script", "ads/red.png", "javascript:alert(1)"),
                      advert("bare", "ads/red.png", "com.brindlecove.other"), advert("good", "ads/green.png")}));
    start();
    banner_->loadAndShowAd(0, 0);
    settle();
    ASSERT_TRUE(banner_->adRotator());
    ASSERT_EQ(banner_->adRotator()->adverts().size(), 1u);
    EXPECT_EQ(shownId(), "good");
    // The ids are looked for with their quotes, so that a short one such as "up" can't match
    // inside another word.
    for (const char* id : {"\"file\"", "\"up\"", "\"script\"", "\"bare\""}) {
        bool mentioned = false;
        for (const auto& line : log_) mentioned = mentioned || line.find(id) != std::string::npos;
        EXPECT_TRUE(mentioned) << id;
    }
    // The line names the advert but must not repeat the refused link's content.
    for (const auto& line : log_) EXPECT_EQ(line.find("alert"), std::string::npos) << line;
}

TEST_F(InGameAdTest, BannerHiddenWhileItsFeedOrPictureLoadsStaysHidden) {
    for (bool duringPicture : {false, true}) {
        peer_.reply("/selector/ads/", feed({advert("slow", peer_.base() + "/pics/red.png")}));
        // Faults are used up one per request, in order. The None lets the feed through, so the
        // Hold falls on the picture.
        if (duringPicture) peer_.next(ServicePeer::Fault::None);
        peer_.next(ServicePeer::Fault::Hold);
        start();
        size_t before = peer_.count();
        banner_->loadAndShowAd(20, 30);
        // The held request (the feed, or the picture after the feed) has reached the peer.
        ASSERT_TRUE(peer_.waitForRequests(*runtime_, before + (duringPicture ? 2 : 1)));
        // The rotator is made only once the feed is in, so its presence confirms which of the two
        // requests is being held.
        EXPECT_EQ(banner_->adRotator() != nullptr, duringPicture);
        banner_->hideAd();
        peer_.release();
        settle();
        // The load must run to its end while hidden without putting the banner back; only showAd()
        // may do that, and then at the same index as before.
        EXPECT_FALSE(onStage()) << duringPicture;
        ASSERT_TRUE(banner_->adRotator()) << duringPicture;
        EXPECT_TRUE(banner_->adRotator()->currentAdvert()->loaded()) << duringPicture;
        banner_->showAd();
        EXPECT_TRUE(onStage()) << duringPicture;
        EXPECT_EQ(stage_->getChildIndex(banner_->container()), 1);
        banner_->hideAd();
        EXPECT_FALSE(onStage());
    }
}

TEST_F(InGameAdTest, TapLogsTheFollowStatisticAndHandsTheLinkOn) {
    write("ads/adverts-desktop.xml", feed({advert("42", "ads/red.png", "nookdetails://2940043357291")}));
    start(&AppContext::desktopContext, {}, false);
    banner_->loadAndShowAd(100, 200);
    settle();
    ASSERT_TRUE(onStage());
    EXPECT_EQ(peer_.count(), 0u);  // no selector configured: the packaged list straight away
    rt::InputDispatcher input(stage_);
    // The picture is 40 by 20 with its corner at (100, 200), so (110, 205) hits it even at half
    // size.
    input.pointerDown({110, 205});
    input.pointerUp({110, 205});
    ASSERT_EQ(handler_->opened.size(), 1u);
    // The handler gets the link already split at "://", without the separator.
    EXPECT_EQ(handler_->opened[0], (std::pair<std::string, std::string>("nookdetails", "2940043357291")));
    EXPECT_EQ(statCount(ZKGameDataAPI::STAT_ADVERT_FOLLOW), 1u);
    bool withId = false;
    for (const auto& url : ZKGameDataAPI::requests()) withId = withId || url.find("data=42") != std::string::npos;
    EXPECT_TRUE(withId);
}

TEST_F(InGameAdTest, ShutDownBannerIgnoresLateRepliesAndCommands) {
    peer_.reply("/selector/ads/", feed({advert("1", "ads/red.png")}));
    // Holding the feed makes sure that the shutdown comes while the request is still open.
    peer_.next(ServicePeer::Fault::Hold);
    start();
    banner_->loadAndShowAd(0, 0);
    ASSERT_TRUE(peer_.waitForRequests(*runtime_, 1));
    banner_->shutdownAd();
    EXPECT_TRUE(banner_->disposed());
    peer_.release();
    settle();
    banner_->showAd();
    banner_->showNextAd();
    EXPECT_FALSE(banner_->adRotator());
    EXPECT_FALSE(banner_->container());
    // Only the two sprites from start() remain: neither the late answer nor the two commands put
    // anything back.
    EXPECT_EQ(stage_->numChildren(), 2);
    EXPECT_EQ(statCount(ZKGameDataAPI::STAT_ADVERT_VIEW), 0u);
    // A banner not yet placed is not dead: it can still be placed.
    auto early = std::make_shared<InGameAd>(stage_, ctx_, gameId_);
    early->shutdownAd();
    EXPECT_FALSE(early->disposed());
    write("ads/adverts-desktop.xml", feed({advert("1", "ads/red.png")}));
    // The second banner shares this context, and with the selector switched off it reads the
    // packaged list written above.
    ctx_->useMoreGames = false;
    early->loadAndShowAd(0, 0);
    // settle() watches banner_, which is shut down here, so the wait looks at the new banner's own
    // rotator.
    ServicePeer::pumpUntil(*runtime_, [&] { return early->adRotator() != nullptr; });
    EXPECT_TRUE(early->container()->stage());
}

}  // namespace
