// The game host and the single-game controller: splash, loading, the hand-over of the real game
// module, the host's operations, store links, the back key, pause and resume, and quitting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "ScriptedAdNetwork.h"
#include "TempDir.h"
#include "TestRuntime.h"
#include "ZKGameWrapper.h"
#include "apis/ZKCoinsAPI.h"
#include "apis/ZKGameDataAPI.h"
#include "assets/ActionManager.h"
#include "assets/AssetLibrary.h"
#include "rt/core/Keyboard.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Sprite.h"
#include "rt/display/Stage.h"
#include "rt/ext/ExtensionRegistry.h"
#include "rt/ext/ScriptedProvider.h"
#include "rt/input/InputDispatcher.h"
#include "rt/input/KeyboardEvent.h"
#include "rt/net/URLLoader.h"
#include "rt/text/TextField.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/GameConfig.h"
#include "zkgamewrapper/GameWrapper.h"
#include "zkgamewrapper/SingleAppController.h"
#include "zkgamewrapper/TestingMessages.h"
#include "zkgamewrapper/adservices/InGameAd.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"
#include "zkgamewrapper/menu/MenuItem.h"
#include "zkgamewrapper/menu/MenuItemBase.h"
#include "zkgamewrapper/menu/MenuScreen.h"
#include "zkgamewrapper/menu/MenuScreenManager.h"
#include "zkgamewrapper/overlays/OverlayManager.h"
#include "zkgamewrapper/overlays/XMLOverlay.h"

using namespace brindlecove::zkgamewrapper;
namespace apis = brindlecove::apis;
namespace fs = std::filesystem;

namespace {

const char* kApi = GameWrapper::API_CLASS;

// Records the links the host opens.
class RecordingHandler : public urlHandlers::IURLHandler {
public:
    std::string name() const override { return "RecordingHandler"; }
    void handleURL(const urlHandlers::SimpleURL& url) override { opened.push_back(url.toString()); }
    std::vector<std::string> opened;
};

// A client class as a game would bring it, recording the messages it is sent.
struct FakeClient {
    // The flag has three states: true, false, or no field at all, which is how a client that
    // predates the field looks to the host. The operations capture this, so the object must stay
    // where it was built for as long as the host may call the class.
    explicit FakeClient(std::optional<bool> handlesBack) {
        cls = std::make_shared<rt::ClassObject>(kApi);
        if (handlesBack) cls->declareField("gameHandlesBackButton", *handlesBack);
        cls->declareOperation("__onContainerMessage", [this](const rt::Args& a) {
            messages.push_back(a.at(0).toString());
            return rt::Value();
        });
        // Goes into the same list as the container messages, so a test can check that the disposal
        // comes after the quitting message.
        cls->declareOperation("__dispose", [this](const rt::Args&) {
            messages.push_back("dispose");
            return rt::Value();
        });
    }
    rt::ClassPtr cls;
    std::vector<std::string> messages;
};

// Drives a controller and its host directly, without building the whole wrapper. Much of what they
// read is class state (WrapperState, ALSettings, GameConfig), which outlives a run; it is
// therefore reset on both sides of a test.
class GameHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZKGameWrapper::resetClassState();
        dir_ = folder_.path();
        fs::create_directories(dir_ / "store");
        // Added before the first start, so lines from the construction of the controller are
        // caught as well. The sink captures this and has to be removed before the fixture goes.
        sink_ = rt::addLogSink([this](rt::LogLevel, std::string_view, std::string_view message) {
            log_.emplace_back(message);
        });
        ALSettings::loadXML("<application><id>com.brindlecove.larkspurquest</id></application>");
        start(APP_DIR);
    }
    // The controller and the stage are released while their runtime is still there. The extension
    // registry is shared by the whole process, so a provider left in it would answer in the next
    // test.
    void TearDown() override {
        controller_.reset();
        stage_.reset();
        runtime_.reset();
        rt::removeLogSink(sink_);
        rt::ExtensionRegistry::unregister("com.calvex.wrappertools");
        ZKGameWrapper::resetClassState();
    }
    // A fresh run whose application folder is `appDir`.
    void start(const fs::path& appDir, AppContext::Ptr ctx = nullptr) {
        // The new runtime is made before the old one goes, so it never takes the old one's place
        // in memory (bridges tell runs apart by their runtime).
        auto next = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{
            .storageDir = (dir_ / "store").string(), .applicationDir = appDir.string()});
        // The old controller and stage are dropped while their own runtime is still alive; the
        // move below then ends that runtime.
        controller_.reset();
        stage_.reset();
        runtime_ = std::move(next);
        stage_ = rt::Stage::create(600, 1024);
        runtime_->setStage(stage_);
        // A test that passes no context runs as the desktop does. The context goes into
        // WrapperState before the controller is built, so both see the same one.
        ctx_ = ctx ? ctx : AppContext::desktopContext();
        WrapperState::ctx = ctx_;
        WrapperState::originalScreenRect = rt::Rectangle{0, 0, 600, 1024};
        apis::ZKGameDataAPI::init("com.brindlecove.larkspurquest", "device", ctx_->getPlatformName());
        controller_ = std::make_shared<SingleAppController>(stage_, rt::Rectangle{0, 0, 600, 1024}, ctx_);
        // Replaced on each start, so a pointer to the host copied before a restart would dangle.
        host_ = controller_->gameWrapper.get();
    }
    // Starts the game without the splash and runs the loop until it is handed over.
    void handOver() {
        // The loop also ends on a failed load, so a broken module is reported by the assertion at
        // once instead of after all 200 rounds, which are 2 seconds of the runtime's clock.
        ctx_->skipSplash = true;
        controller_->start();
        for (int i = 0; i < 200 && !host_->gameHandedOver() && !host_->loadFailed(); ++i) runtime_->advance(10);
        ASSERT_TRUE(host_->gameHandedOver());
    }
    // Searches everything since the last log_.clear(); a test that repeats a scenario clears the
    // log first, or a line from an earlier case would satisfy it.
    bool logged(const std::string& part) const {
        for (const auto& line : log_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // The first position of a line containing `part`, or -1.
    int logIndex(const std::string& part) const {
        // Two positions compared give the order of events. A missing line gives -1, which would
        // count as earliest, so callers assert that a position is not negative before relying on
        // it.
        for (size_t i = 0; i < log_.size(); ++i)
            if (log_[i].find(part) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    // Puts the client where a loaded game would be. An empty loader is enough for the host to
    // treat a game as present, so the messages it sends can be checked without loading a module.
    void fake(FakeClient& client) {
        host_->apiProxy = std::make_shared<ApiProxy>(client.cls, rt::Value());
        host_->gameLoader = std::make_shared<LocalLoader>();
    }
    // The Escape key plays the part of the back key. Only the press is sent, so the host has to
    // act on key down.
    void pressBack() {
        rt::InputDispatcher input(stage_);
        input.keyDown(rt::Keyboard::ESCAPE, 27);
    }

    TempDir folder_;
    fs::path dir_;
    int sink_ = 0;
    std::vector<std::string> log_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
    rt::StagePtr stage_;
    AppContext::Ptr ctx_;
    std::shared_ptr<SingleAppController> controller_;
    // Borrowed from controller_, which owns the host.
    GameWrapper* host_ = nullptr;
};

// The design sizes are 1024x580 and 600x1014, and the gap between screen and design is split in
// two: a height of 600 gives (600 - 580) / 2 = 10, and 1004 gives (1004 - 1014) / 2 = -5. Top
// alignment uses the whole gap, 20. One pixel outside the accepted heights, 579 or 601, falls back
// to an exact fit.
TEST(GameHostPlacement, OnlyTheDesignSizesAreCentredAndTopAlignmentPutsTheGapAbove) {
    struct Case {
        int width, height;
        const char* stg;
        const char* aln;
        bool centred, exactFit;
        double y;
    } cases[] = {
        {1024, 580, nullptr, nullptr, true, false, 0},     {1024, 600, nullptr, nullptr, true, false, 10},
        {600, 1004, nullptr, nullptr, true, false, -5},    {600, 1024, nullptr, nullptr, true, false, 5},
        {1024, 600, nullptr, "top", true, false, 20},      {1024, 579, nullptr, nullptr, false, true, 0},
        {1024, 601, nullptr, nullptr, false, true, 0},     {1000, 600, nullptr, nullptr, false, true, 0},
        {600, 1000, nullptr, nullptr, false, true, 0},     {1000, 600, "noScaleForced", nullptr, false, false, 0},
        {1024, 600, "noScaleBottomAlign", "top", false, false, 0},
    };
    for (const auto& c : cases) {
        // The design size is chosen by width alone, so a case of 1000x600 is measured against the
        // portrait design; it matches neither and must not be centred.
        bool landscape = c.width == 1024;
        auto p = GameWrapper::placementFor(c.width, c.height, landscape ? 1024 : 600, landscape ? 580 : 1014,
                                           c.stg ? std::optional<std::string>(c.stg) : std::nullopt,
                                           c.aln ? std::optional<std::string>(c.aln) : std::nullopt);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + (c.stg ? c.stg : "") + " " +
                     (c.aln ? c.aln : ""));
        EXPECT_EQ(p.centred, c.centred);
        EXPECT_EQ(p.exactFit, c.exactFit);
        // The offsets are compared only for centred placements; the other cases make no claim
        // about x and y.
        if (c.centred) {
            EXPECT_EQ(p.x, 0);
            EXPECT_EQ(p.y, c.y);
        }
    }
}

// The clock is moved in steps that close in on the end of the splash: 10 + 2980 = 2990 ms still
// shows it, and 20 ms more, 3010 in all, has removed it and begun the load.
TEST_F(GameHostTest, TheSplashShowsForItsTimeThenTheGameLoadsAndTheHandOverFollowsItsOrder) {
    controller_->start();
    EXPECT_TRUE(host_->showingSplash);
    ASSERT_TRUE(host_->splashObject());
    runtime_->advance(10);  // the splash arrives
    double x = host_->splashObject()->x(), y = host_->splashObject()->y();
    EXPECT_GT(x, 0);
    EXPECT_GT(y, 0);
    runtime_->advance(2980);
    EXPECT_TRUE(host_->showingSplash);
    EXPECT_FALSE(host_->gameLoader) << "no load before the splash time is over";
    runtime_->advance(20);
    EXPECT_FALSE(host_->showingSplash);
    EXPECT_FALSE(host_->splashObject());
    ASSERT_TRUE(host_->gameLoader);
    // The loader is put at the bottom of the stage, so panels and messages added to the stage stay
    // above the game.
    EXPECT_EQ(stage_->getChildIndex(host_->gameLoader), 0) << "the game sits beneath everything";
    for (int i = 0; i < 100 && !host_->gameHandedOver(); ++i) runtime_->advance(10);
    ASSERT_TRUE(host_->gameHandedOver());
    EXPECT_TRUE(host_->gameLoader->visible());

    // What the hand-over writes is read back from the game's own class, which is where the game
    // itself would look for it.
    auto cls = host_->apiProxy->apiClass;
    EXPECT_EQ(cls->get("platform").toString(), "desktop");
    EXPECT_EQ(cls->get("playerName").toString(), "Guest");
    // The game declared itself ready in its construction: its ready command comes inside the
    // hand-over, before the platform message.
    int ready = logIndex("Game ready:com.brindlecove.larkspurquest");
    int platform = logIndex("on container message:zkSetPlatform");
    ASSERT_GE(ready, 0);
    ASSERT_GE(platform, 0);
    EXPECT_LT(ready, platform);
    // The hand-over also reports itself to the data service; its request is expected to be the
    // latest one.
    EXPECT_TRUE(apis::ZKGameDataAPI::requests().back().find("stat=8") != std::string::npos);
}

TEST_F(GameHostTest, AShutdownDuringTheSplashLoadsNothing) {
    controller_->start();
    runtime_->advance(10);
    host_->shutdownGame();
    EXPECT_FALSE(host_->showingSplash);
    EXPECT_EQ(stage_->numChildren(), 0);
    // Well beyond the splash time: a splash timer that survived the shutdown would start the load
    // here.
    runtime_->advance(5000);
    EXPECT_FALSE(host_->gameLoader);
    EXPECT_FALSE(logged("begin loading"));
}

// Quit and more-games buttons are on unless the text is exactly "false", and leaderboard buttons
// are off unless it is exactly "true". In the last case "False", "no" and "TRUE" match neither, so
// all three defaults remain.
TEST_F(GameHostTest, TheConfigurationFlagsFollowOnlyTheirExactTexts) {
    struct Case {
        std::map<std::string, std::string> vars;
        bool quit, more, leaderboard;
    } cases[] = {
        {{}, true, true, false},
        {{{"showQuitButtons", "false"}, {"showMoreGamesButtons", "false"}, {"showLeaderboardButtons", "true"}},
         false, false, true},
        {{{"showQuitButtons", "False"}, {"showMoreGamesButtons", "no"}, {"showLeaderboardButtons", "TRUE"}},
         true, true, false},
    };
    for (const auto& c : cases) {
        start(APP_DIR);
        // The variables survive a new start, so those of the previous case are cleared first. They
        // are set before the hand-over, because the config object is read from the class straight
        // after it.
        GameConfig::clear();
        for (const auto& [name, value] : c.vars) GameConfig::set(name, value);
        handOver();
        auto config = host_->apiProxy->apiClass->get("config").asObject();
        ASSERT_TRUE(config);
        EXPECT_EQ(config->get("showQuitButtons").toBoolean(), c.quit);
        EXPECT_EQ(config->get("showMoreGamesButtons").toBoolean(), c.more);
        EXPECT_EQ(config->get("showLeaderboardButtons").toBoolean(), c.leaderboard);
        host_->shutdownGame();
    }
}

// Two different failures have to end alike for the player: in the first case the folder holds no
// module file, in the second the module is there but lacks the expected class. Only the reason in
// the log differs.
TEST_F(GameHostTest, AModuleThatCannotRunTellsThePlayerAndTheLog) {
    const fs::path empty = dir_ / "emptyApp";
    fs::create_directories(empty);
    struct Case {
        fs::path appDir;
        const char* module;
        std::string why;
    } cases[] = {
        {empty, "game.mod", "[ERROR] could not load game:"},
        {APP_DIR, "testmodule.mod", std::string("the module holds no class ") + kApi},
    };
    for (const auto& c : cases) {
        start(c.appDir);
        // Cleared after the start, so the lines found below belong to this case and not to the one
        // before.
        log_.clear();
        ctx_->skipSplash = true;
        host_->loadGame(c.module);
        for (int i = 0; i < 50 && !host_->loadFailed(); ++i) runtime_->advance(10);
        SCOPED_TRACE(c.module);
        EXPECT_TRUE(host_->loadFailed());
        ASSERT_TRUE(host_->failureMessage());
        EXPECT_EQ(host_->failureMessage()->parent(), stage_);
        EXPECT_NE(host_->failureMessage()->text().find("could not be started"), std::string::npos);
        EXPECT_TRUE(logged("the game could not be started"));
        EXPECT_TRUE(logged(c.why));
        EXPECT_FALSE(host_->gameHandedOver());
    }
}

TEST_F(GameHostTest, TheGamesQuitEndsTheApplicationInOrderAndFreesNothingItsCallStillUses) {
    handOver();
    runtime_->advance(3000);  // the title menu
    // A weak pointer watches the game's root without keeping it alive; a shared one would make the
    // check inside the quit call pass whatever the host did.
    std::weak_ptr<rt::DisplayObject> document = host_->gameLoader->content();
    ASSERT_FALSE(document.expired());
    bool checkedInsideTheCall = false;
    // Bound after the controller: runs after the shutdown, still inside the game's own quit request.
    host_->signaller.bind([&](const std::string& command) {
        // The signaller carries the game's other commands too, so anything but the quit request is
        // passed over.
        if (command != GameWrapper::CMD_QUIT_GAME) return;
        checkedInsideTheCall = true;
        EXPECT_FALSE(host_->gameLoader);
        EXPECT_FALSE(host_->apiProxy);
        EXPECT_FALSE(document.expired()) << "the game's objects outlive the call that quits it";
        EXPECT_TRUE(runtime_->quitRequested());
    });
    // The log is emptied before the press, so both positions compared below come from the quit
    // itself.
    log_.clear();
    rt::InputDispatcher input(stage_);
    input.pointerMove({300, 830});  // the title menu's Quit
    input.pointerDown({300, 830});
    input.pointerUp({300, 830});
    // Without this check the expectations inside the callback could be skipped unnoticed, for
    // example if the tap missed the button.
    ASSERT_TRUE(checkedInsideTheCall);
    int quitting = logIndex("on container message:zkwGameQuitting");
    int cleared = logIndex("events and variables cleared");
    ASSERT_GE(quitting, 0);
    EXPECT_GT(cleared, quitting);
    EXPECT_TRUE(controller_->appQuitting());
}

TEST_F(GameHostTest, CallsAndCallbacksOfAGameNoLongerHostedAreDropped) {
    ALSettings::loadXML(
        "<application><id>com.brindlecove.larkspurquest</id><description><text xml:lang=\"dataHost\">"
        "http://127.0.0.1:9</text></description></application>");
    handOver();
    // The bridge is held here past the shutdown, as a game might keep its own reference, so calls
    // can still arrive from a game the host has let go.
    auto bridge = host_->apiProxy->apiClass->get("wrapperAPI").asObject();
    ASSERT_TRUE(bridge);
    int answers = 0;
    // The same function is passed as both callbacks below, so a late answer is counted whether it
    // reports success or failure.
    auto count = rt::Value::function([&](const rt::Args&) {
        ++answers;
        return rt::Value();
    });
    bridge->call("gamedataLogStat", {rt::Value(5), rt::Value(""), count, count});
    host_->shutdownGame();
    EXPECT_TRUE(bridge->call("getConfigVariable", {rt::Value("showQuitButtons")}).isUndefined());
    EXPECT_TRUE(logged("dropped a call of \"getConfigVariable\""));
    // The request has to finish for the test to mean anything: the runtime turns first, then the
    // network is waited for, and the last turns would deliver the answer if the host did not drop
    // it.
    for (int i = 0; i < 100; ++i) runtime_->advance(10);
    rt::URLLoader::waitForNetwork(2000);
    for (int i = 0; i < 10; ++i) runtime_->advance(10);
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(logged("dropped a callback"));
}

// Names are looked up in a table, so a name outside it must be unknown to the bridge and to the
// host alike, even where it sounds like one of the host's own steps, such as loadAndShowGame.
TEST_F(GameHostTest, OnlyTheTablesOperationsAreCallableByName) {
    handOver();
    auto bridge = host_->apiProxy->apiClass->get("wrapperAPI").asObject();
    ASSERT_TRUE(bridge);
    for (const char* missing : {"showRewardsOverlay", "hideRewardsOverlay", "insightsInit", "insightsLoadAB",
                                "insightsEvent", "insightsIsABLoaded", "insightsGetABVariable", "onGameLoaded",
                                "loadAndShowGame", "removeSplash"}) {
        EXPECT_FALSE(bridge->hasOperation(missing)) << missing;
        EXPECT_FALSE(host_->hasOperation(missing)) << missing;
    }
    EXPECT_EQ(bridge->call("getGameServicesName").toString(), "none");
    // An unknown variable comes back as undefined, which a game can tell from a variable set to an
    // empty text.
    EXPECT_TRUE(bridge->call("getConfigVariable", {rt::Value("noSuchVariable")}).isUndefined());
    EXPECT_TRUE(bridge->call("isRewardedVideoAvailable").toBoolean()) << "desktop";
}

TEST_F(GameHostTest, TheGameIsGivenAStoredCopyByItsFlatNameButNeverStoredCode) {
    handOver();
    auto bridge = host_->apiProxy->apiClass->get("wrapperAPI").asObject();
    ASSERT_TRUE(bridge);
    fs::path storage = runtime_->storageDir();
    fs::create_directories(storage);
    // The copies are written after the hand-over and still found, because the lookup is made at
    // the time of the call.
    std::ofstream(storage / "larkspurquest_sceneData.xml") << "<scenes/>";
    std::ofstream(storage / "larkspurquest_game.mod", std::ios::binary) << std::string("\x7f" "ELF", 4);
    // The two module names come back unchanged for different reasons: 3.mod has no stored copy,
    // while game.mod has one that is passed over because it holds code.
    const std::pair<const char*, const char*> cases[] = {
        {"larkspurquest/sceneData.xml", "app-storage:/larkspurquest_sceneData.xml"},
        {"larkspurquest/3.mod", "larkspurquest/3.mod"},
        {"larkspurquest/game.mod", "larkspurquest/game.mod"},
        {"../larkspurquest_sceneData.xml", "../larkspurquest_sceneData.xml"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(bridge->call("getFilePath", {rt::Value(name)}).toString(), expected) << name;
}

TEST_F(GameHostTest, InstalledPackagesComeFromTheDeviceOrTheFallbackList) {
    // The cases fix how ids are compared: an "air." in front of the installed id is ignored, a
    // mere ending such as "example.one" does not match, and the id spelled with a double l is
    // found under its single l. With no extension, or with an empty answer from it, the fallback
    // list is used, and "empty" is an entry of that list.
    struct Case {
        std::optional<std::vector<std::string>> device;  // none: no tool extension
        const char* id;
        bool found;
    } cases[] = {
        {std::vector<std::string>{"air.com.example.one"}, "com.example.one", true},
        {std::vector<std::string>{"com.example.one"}, "com.example.one", true},
        {std::vector<std::string>{"com.example.one"}, "example.one", false},
        {std::vector<std::string>{"air.com.brindlecove.cheerfullpug"}, "com.brindlecove.cheerfulpug", true},
        {std::vector<std::string>{}, "empty", true},
        {std::nullopt, "empty", true},
        {std::nullopt, "com.example.one", false},
    };
    for (const auto& c : cases) {
        start(APP_DIR);
        // The registry outlives a start, so the previous case's provider must go, or the cases
        // without a device list would still be answered by it.
        rt::ExtensionRegistry::unregister("com.calvex.wrappertools");
        if (c.device) {
            auto tools = rt::ScriptedProvider::install("com.calvex.wrappertools");
            // The native side answers one row per package: id, tab, label.
            std::string rows;
            for (const auto& id : *c.device) rows += id + "\tLabel\n";
            tools->answer("getInstalledPackages", rows);
        }
        EXPECT_EQ(host_->isPackageInstalled(c.id), c.found) << c.id;
    }
    // The host here is the one from the last case, which has no tool extension, so the added id is
    // found without any device list.
    host_->addFakePackageId("com.example.fake");
    EXPECT_TRUE(host_->isPackageInstalled("com.example.fake"));

    start(APP_DIR);
    auto tools = rt::ScriptedProvider::install("com.calvex.wrappertools");
    tools->answer("getInstalledPackages", "com.example.one\tOne\n");
    host_->isPackageInstalled("x");
    host_->isPackageInstalled("y");
    EXPECT_EQ(tools->count("getInstalledPackages"), 1) << "the list is kept";
    // Packages can come and go while the application is in the background, so the kept list is
    // dropped on deactivation and the next question asks the device again.
    controller_->onDeactivate();
    host_->isPackageInstalled("x");
    EXPECT_EQ(tools->count("getInstalledPackages"), 2) << "read again after a deactivation";
}

TEST_F(GameHostTest, StorePagesFollowTheContextsLinks) {
    const std::string appId = "com.brindlecove.larkspurquest";
    // A listed id opens the first of its links and is counted in the statistics, unless more games
    // is preferred, which the second case selects by switching useMoreGames off. An unlisted id is
    // appended to the default link, with "air." in front when it begins with "com." but not for
    // "org."; the default "NA" opens nothing.
    struct Case {
        const char* id;
        bool useMoreGames;
        const char* defaultLink;
        std::vector<std::string> opened;
        bool moreGames, stat;
    } cases[] = {
        {"com.brindlecove.twin", true, "NA", {"market://details?id=first"}, false, true},
        {"com.brindlecove.twin", false, "NA", {}, true, false},
        {"com.unlisted", true, "market://details?id=",
         {"market://details?id=air.com.unlisted&referrer=utm_source%3D" + appId}, false, false},
        {"org.unlisted", true, "market://details?id=",
         {"market://details?id=org.unlisted&referrer=utm_source%3D" + appId}, false, false},
        {"com.unlisted", true, "NA", {}, false, false},
        // A default link without a query takes the referrer as its query.
        {"com.unlisted", true, "samsungapps://ProductDetail/",
         {"samsungapps://ProductDetail/air.com.unlisted?referrer=utm_source%3D" + appId}, false, false},
    };
    for (const auto& c : cases) {
        auto ctx = AppContext::googlePlayContext();
        auto handler = std::make_shared<RecordingHandler>();
        ctx->urlHandler = handler;
        ctx->useMoreGames = c.useMoreGames;
        ctx->defaultDirectLink = c.defaultLink;
        ctx->directLinks = {{"com.brindlecove.twin", "market://details?id=first"},
                            {"com.brindlecove.twin", "market://details?id=second"}};
        start(APP_DIR, ctx);
        ALSettings::loadXML("<application><id>" + appId + "</id></application>");
        // The request list keeps growing over the cases, so its size is noted first; otherwise the
        // statistic of an earlier case could be taken for this one's.
        size_t statsBefore = apis::ZKGameDataAPI::requests().size();
        host_->onGameApiEvent(GameWrapper::CMD_OPEN_APP_PURCHASE_PAGE, "g", {rt::Value(c.id)});
        SCOPED_TRACE(std::string(c.id) + " " + c.defaultLink);
        EXPECT_EQ(handler->opened, c.opened);
        EXPECT_EQ(controller_->showingMoreGames(), c.moreGames);
        bool stat = apis::ZKGameDataAPI::requests().size() > statsBefore &&
                    apis::ZKGameDataAPI::requests().back().find("stat=7&data=" + std::string(c.id)) != std::string::npos;
        EXPECT_EQ(stat, c.stat);
    }
}

TEST_F(GameHostTest, TheInGameAdvertBringsAFullScreenOneAtMostOnceIn45Seconds) {
    // The 45 seconds run from the last advert shown, not from the last request. With requests at
    // 10, 50 and 60, the one at 50 is refused, being 40 seconds after the first, and the one at 60
    // is accepted, being 50 seconds after it, although only 10 seconds have passed since the
    // refusal.
    struct Case {
        bool gas;
        std::vector<double> at;  // seconds since the start of each "zkShowAd"
        int fullScreen;
    } cases[] = {{true, {0, 30, 46}, 2}, {true, {10, 50, 60}, 2}, {false, {0, 46, 100}, 0}};
    for (const auto& c : cases) {
        start(APP_DIR);
        auto wrapper = ZKGameWrapper::create();  // off the stage: no start-up, only its flags
        wrapper->show3rdPartyWithInternal = c.gas;
        DebugLog::setSink(nullptr);  // the debug log back to the runtime's log, where this test reads it
        double now = 0;
        log_.clear();
        for (double second : c.at) {
            // The clock takes a distance in milliseconds while the table holds moments in seconds:
            // for 30 and then 46 the second step is 46000 - 30000 = 16000.
            runtime_->advance(second * 1000 - now);
            now = second * 1000;
            host_->onGameApiEvent(GameWrapper::CMD_SHOW_AD, "g", {rt::Value(100), rt::Value(50.7)});
        }
        int shown = 0;
        // The whole line is compared, so other lines about adverts do not add to the count.
        for (const auto& line : log_) shown += line == "show advertisement:synced with internall 300x250";
        EXPECT_EQ(shown, c.fullScreen) << c.gas;
        // The refusal is logged only where full-screen adverts are switched on; with the flag off
        // the time limit is never reached.
        EXPECT_EQ(logged("Ad already shown within the last 45 seconds."), c.gas);
    }
}

TEST_F(GameHostTest, BannerCommandsPlaceReplaceAndShutTheHouseAdvertDown) {
    handOver();
    // The banner is placed relative to the game, not the stage: the requested y of 50 plus 10.4 is
    // 60.4, and the container sits at the whole number 60.
    host_->gameLoader->setY(10.4);
    // Removing or advancing an advert when none is shown must do nothing, and above all must not
    // create one.
    host_->onGameApiEvent(GameWrapper::CMD_REMOVE_AD, "g", {});
    host_->onGameApiEvent(GameWrapper::CMD_SHOW_NEXT_AD, "g", {});
    EXPECT_FALSE(host_->inGameAd);
    host_->onGameApiEvent(GameWrapper::CMD_SHOW_AD, "g", {rt::Value(100), rt::Value(50)});
    // Shared pointers to the adverts are kept, so the test can still ask a replaced or removed one
    // whether it was disposed of after the host has let it go.
    auto first = host_->inGameAd;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->gameId(), "com.brindlecove.larkspurquest");
    ASSERT_TRUE(first->container());
    EXPECT_DOUBLE_EQ(first->container()->x(), 100);
    EXPECT_DOUBLE_EQ(first->container()->y(), 60);
    // A second request does not move the first advert; it disposes of it and builds a new one.
    host_->onGameApiEvent(GameWrapper::CMD_SHOW_AD, "g", {rt::Value(5), rt::Value(5)});
    EXPECT_TRUE(first->disposed());
    auto second = host_->inGameAd;
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    host_->onGameApiEvent(GameWrapper::CMD_REMOVE_AD, "g", {});
    EXPECT_TRUE(second->disposed());
    EXPECT_FALSE(host_->inGameAd);
    host_->onGameApiEvent(GameWrapper::CMD_SHOW_AD, "g", {rt::Value(0), rt::Value(0)});
    auto third = host_->inGameAd;
    // Shutting the game down takes its banner along, even though the game never asked for its
    // removal.
    host_->shutdownGame();
    EXPECT_TRUE(third->disposed());
    EXPECT_FALSE(host_->inGameAd);
    EXPECT_TRUE(logged("ad is shut down"));
}

TEST_F(GameHostTest, TheBackKeyClosesThePageOrTellsTheGameOrActsAsTheSystemWould) {
    // The answer depends on three things in turn. An open page is closed first, and the key goes
    // no further; then a client that handles the key is told of it; otherwise the reported state
    // decides. In "playing" the game is paused and resumed, while on "main_menu" or "level_select"
    // it is told that it is quitting, disposed of, and the application ends.
    struct Case {
        const char* name;
        std::optional<bool> handlesBack;
        bool moreGamesOpen;
        const char* state;
        std::vector<std::string> messages;
        bool quits;
        bool keptAwake;  // a game that says it leaves the key to the system lets the screen dim again
    } cases[] = {
        {"page open", true, true, "playing", {"zkwMoreGamesShowing", "zkwMoreGamesDismissed"}, false, true},
        {"game takes it", true, false, "main_menu", {"zkUserPressedBackButton"}, false, true},
        {"in a level", false, false, "playing", {"zkwGamePausing", "zkwGameResumed"}, false, false},
        {"old client in a level", std::nullopt, false, "playing", {"zkwGamePausing", "zkwGameResumed"}, false, true},
        {"on the title menu", false, false, "main_menu", {"zkwGameQuitting", "dispose"}, true, false},
        {"on the level list", std::nullopt, false, "level_select", {"zkwGameQuitting", "dispose"}, true, true},
    };
    for (const auto& c : cases) {
        start(APP_DIR);
        FakeClient client(c.handlesBack);
        fake(client);
        host_->reportGameState(c.state);
        // Opening the page already sends the showing message, so in that case only the dismissal
        // comes from the key.
        if (c.moreGamesOpen) controller_->showMoreGames();
        // Set just before the press, so a change of the idle mode can only come from the handling
        // of the key.
        runtime_->setIdleMode(rt::Runtime::IdleMode::KeepAwake);
        pressBack();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(client.messages, c.messages);
        EXPECT_EQ(runtime_->quitRequested(), c.quits);
        EXPECT_EQ(runtime_->idleMode() == rt::Runtime::IdleMode::KeepAwake, c.keptAwake);
        EXPECT_FALSE(controller_->showingMoreGames());
    }
    start(APP_DIR);
    pressBack();  // no game yet: nothing happens
    EXPECT_FALSE(runtime_->quitRequested());
}

TEST_F(GameHostTest, DeactivationPausesOnceAndActivationResumesAtOnceOrOnTheTap) {
    struct Case {
        // The overlay needs both conditions: tap to resume has to be on and the stg text must not
        // be "noScaleForced". In the third case the tap is asked for, yet the game resumes at once
        // because of that text.
        bool tap;
        const char* stg;
        bool overlay;
    } cases[] = {{false, nullptr, false}, {true, nullptr, true}, {true, "noScaleForced", false}};
    for (const auto& c : cases) {
        start(APP_DIR);
        // The descriptor is loaded again for each case, since the previous case's stg text would
        // otherwise still apply. The entry is left out altogether when the case has none.
        ALSettings::loadXML(std::string("<application><id>a</id><description>") +
                            (c.stg ? std::string("<text xml:lang=\"stg\">") + c.stg + "</text>" : "") +
                            "</description></application>");
        ctx_->wrapperTapToResume = c.tap;
        FakeClient client(false);
        fake(client);
        controller_->onActivate();
        EXPECT_TRUE(client.messages.empty()) << "an activation at start sends nothing";
        // Two deactivations in a row must pause only once, or the game would receive two pauses
        // for a single resume.
        stage_->dispatchEvent(rt::Event::DEACTIVATE);
        stage_->dispatchEvent(rt::Event::DEACTIVATE);
        EXPECT_EQ(client.messages, std::vector<std::string>{"zkwGamePausing"});
        stage_->dispatchEvent(rt::Event::ACTIVATE);
        // Held as a shared pointer, so its parent can still be checked after the tap has taken it
        // off the stage.
        auto overlay = controller_->resumeOverlay();
        EXPECT_EQ(overlay && overlay->parent() == stage_, c.overlay);
        if (c.overlay) {
            // The overlay alone does not resume the game: until the tap the pause is the only
            // message.
            EXPECT_EQ(client.messages.size(), 1u);
            rt::InputDispatcher input(stage_);
            input.pointerMove({300, 300});
            input.pointerDown({300, 300});
            input.pointerUp({300, 300});
            EXPECT_FALSE(overlay->parent());
        }
        EXPECT_EQ(client.messages, (std::vector<std::string>{"zkwGamePausing", "zkwGameResumed"}));
    }
}

}  // namespace

namespace {

TEST_F(GameHostTest, OffTheDesktopAdvertsStatesAndRewardedVideosGoThroughTheAdManager) {
    namespace ads = adservices;
    // The settings are loaded after the new start and before the network is created, so the
    // network's id and the list of states for automatic adverts are in place when they are needed.
    start(APP_DIR, AppContext::googlePlayContext());
    ALSettings::loadXML(R"(<application><id>com.brindlecove.larkspurquest</id><description>)"
                        R"(<text lang="vun">vungle-id</text><text lang="gta">level_end</text></description></application>)");
    WrapperState::appController = controller_;
    auto vungle = adtest::ScriptedAdNetwork::make("vungle");
    vungle->create();
    FakeClient client(false);
    fake(client);

    host_->call("showAdvertisement", {rt::Value("")});
    EXPECT_EQ(vungle->sdk->count("displayAd"), 1);
    // The gta text lists level_end, so reporting that state shows an advert by itself and the
    // count goes from 1 to 2. The state game_end is not listed and leaves it at 2.
    host_->call("reportGameState", {rt::Value("level_end")});
    EXPECT_EQ(vungle->sdk->count("displayAd"), 2) << "the automatic advert of the listed state";
    host_->call("reportGameState", {rt::Value("game_end")});
    EXPECT_EQ(vungle->sdk->count("displayAd"), 2);

    EXPECT_TRUE(host_->call("isRewardedVideoAvailable").toBoolean());
    host_->call("requestRewardedVideo");
    EXPECT_EQ(vungle->sdk->count("displayIncentivizedAd"), 1);
    vungle->reward();
    // Gives the reward one turn of the runtime to reach the game before the messages are read.
    runtime_->advance(0);
    EXPECT_EQ(client.messages, std::vector<std::string>{"rewardVideoComplete"});

    // With no video available the request fails inside the call itself, so the failure message is
    // expected without another turn of the runtime.
    vungle->sdk->answer("isAdAvailable", false);
    EXPECT_FALSE(host_->call("isRewardedVideoAvailable").toBoolean());
    host_->call("requestRewardedVideo");
    EXPECT_EQ(client.messages, (std::vector<std::string>{"rewardVideoComplete", "rewardVideoFail"}));
    EXPECT_FALSE(logged("no advert network shows adverts"));
    // The controller was put into class state by this test, so it is taken out again before the
    // fixture releases its own reference.
    WrapperState::appController.reset();
}

TEST_F(GameHostTest, TheGamesCoinCallbacksAreAnsweredWhileItIsHosted) {
    handOver();
    auto bridge = host_->apiProxy->apiClass->get("wrapperAPI").asObject();
    ASSERT_TRUE(bridge);
    apis::ZKCoinsAPI::loggedIn = true;  // signed in; the build names no coin service, so the call fails
    std::vector<std::string> answers;
    // Makes a callback that notes which of the two outcomes was called, together with the error
    // field of the answer, so one list shows both the choice and the reason.
    auto record = [&](const char* what) {
        return rt::Value::function([&answers, what](const rt::Args& a) {
            answers.push_back(std::string(what) + ":" + (a.empty() ? "" : a[0].get("error").toString()));
            return rt::Value();
        });
    };
    bridge->call("coinsGrant", {rt::Value("gold"), rt::Value(5), rt::Value("r"), rt::Value("t"), record("ok"),
                                record("failed")});
    EXPECT_TRUE(answers.empty());  // never inside the call
    // The failure is known at once but delivered on a later turn, so the game is never called back
    // while its own call is still running.
    runtime_->advance(10);
    EXPECT_EQ(answers, std::vector<std::string>{"failed:no address is set for this service"});
    EXPECT_EQ(bridge->call("coinsGetUsername").toString(), "");  // signed in without a name
}

}  // namespace

namespace {

// The desktop's test panels, with the overlay modules the build ships.
class DesktopPanelsTest : public GameHostTest {
protected:
    // Returns the overlay once its module has loaded. The loop is bounded, so a panel that never
    // arrives ends in a failed expectation; the pointer may then be null, which is why callers
    // assert it before use.
    std::shared_ptr<overlays::XMLOverlay> panel(const std::string& name) {
        // Has to be set again whenever a test calls start(), because that builds a new controller.
        WrapperState::appController = controller_;
        overlays::OverlayManager::registerOverlay(name);
        for (int i = 0; i < 50 && brindlecove::assets::AssetLibrary::loading(); ++i) runtime_->advance(0);
        auto overlay = overlays::OverlayManager::getInstance()->overlay(name);
        EXPECT_TRUE(overlay && overlay->loaded());
        return overlay;
    }
    // The move comes first, so the pointer is already over its target when it is pressed. Press
    // and release share one dispatcher, which is what makes them a tap.
    void tap(double x, double y) {
        rt::InputDispatcher input(stage_);
        input.pointerMove({x, y});
        input.pointerDown({x, y});
        input.pointerUp({x, y});
    }
    void callHost(const std::string& name) { host_->call(name, {}); }
};

TEST_F(DesktopPanelsTest, ATestingMessageShowsAlongTheTopAndHoldsEveryTapUntilItsCloseButton) {
    auto message = panel("message");
    ASSERT_TRUE(message);
    host_->showAdvertisement("level_end");
    ASSERT_TRUE(message->shown());
    // The fifth entry of the panel's menu is the field that holds the message text.
    auto body = message->menuManager()->currentMenu()->menuList.at(4)->myItem->textField();
    ASSERT_TRUE(body);
    // rfind with position 0 matches only at the very start, so this asks whether the text begins
    // with these words.
    EXPECT_EQ(body->text().rfind("Full screen ad called with location:\nlevel_end\n\n", 0), 0u) << body->text();
    // A tap anywhere else (a level end's "tap to continue") is the message's, not the game's.
    for (auto at : {rt::Point{300, 600}, rt::Point{5, 1019}, rt::Point{595, 300}})
        EXPECT_TRUE(message->display()->contains(stage_->hitTestInteractive(at))) << at.x << "," << at.y;
    // The tap lands on the panel but not on its Close button, so it is swallowed and the message
    // stays.
    tap(300, 600);
    EXPECT_TRUE(message->shown());
    tap(300, 208);  // Close
    EXPECT_FALSE(message->shown());
    // The next message shows its own text.
    host_->grantAchievement("level3completed");
    ASSERT_TRUE(message->shown());
    // The field is looked up again instead of reusing the old pointer, because the menu may have
    // been rebuilt for the new message.
    body = message->menuManager()->currentMenu()->menuList.at(4)->myItem->textField();
    EXPECT_NE(body->text().find("level3completed"), std::string::npos);
}

TEST_F(DesktopPanelsTest, MessagesThatComeTogetherAreShownOneAfterAnotherAsEachIsClosed) {
    auto message = panel("message");
    ASSERT_TRUE(message);
    // Reads the text through the menu on each use, so it reports the message on display now and
    // not the one shown when the lambda was made.
    auto body = [&] { return message->menuManager()->currentMenu()->menuList.at(4)->myItem->textField()->text(); };
    // A level's end: its advert, then its achievement, then a score, all before the player looks.
    host_->showAdvertisement("");
    host_->grantAchievement("level3completed");
    host_->submitScore("board", 1200, "");
    runtime_->advance(0);
    ASSERT_TRUE(message->shown());
    EXPECT_EQ(body().rfind("Full screen ad called with location:\n", 0), 0u) << body();
    // The advert's message is already on display, so only the two behind it are listed, in the
    // order in which they were raised.
    const char* const next[] = {"level3completed", "Submitting score of:1200"};
    for (const char* text : next) {
        SCOPED_TRACE(text);
        tap(300, 208);  // Close
        // The next message is shown on a turn of the runtime after the close, so the panel is
        // checked only after one.
        runtime_->advance(0);
        ASSERT_TRUE(message->shown());
        EXPECT_NE(body().find(text), std::string::npos) << body();
    }
    tap(300, 208);
    runtime_->advance(0);
    EXPECT_FALSE(message->shown());
    // An empty queue matters as much as the closed panel: a message left waiting would appear in a
    // later test.
    EXPECT_EQ(TestingMessages::waiting(), 0u);
    // With the panel closed a message shows at once; the game moving on lets the next one wait.
    host_->grantAchievement("a");
    host_->grantAchievement("b");
    host_->reportGameState("playing");
    runtime_->advance(0);
    // The first message is still the one on display and the second is still waiting, so a change
    // of state neither closes nor skips anything.
    EXPECT_NE(body().find("with id:\na\n"), std::string::npos) << body();
    EXPECT_EQ(TestingMessages::waiting(), 1u);
}

TEST_F(DesktopPanelsTest, AnOverlaysOpenAppActionOpensTheStorePageThroughTheHost) {
    auto ctx = AppContext::googlePlayContext();
    auto handler = std::make_shared<RecordingHandler>();
    ctx->urlHandler = handler;
    ctx->useMoreGames = true;
    ctx->directLinks = {{"com.brindlecove.twin", "market://details?id=twin"}};
    // The context is complete before the start, and the controller is registered only afterwards,
    // because the start replaces it.
    start(APP_DIR, ctx);
    WrapperState::appController = controller_;
    // The result is not used; the call makes sure the manager exists before the action is raised,
    // since it is what connects actions to the host.
    overlays::OverlayManager::getInstance();
    brindlecove::assets::ActionManager::doAction("openApp,com.brindlecove.twin");
    ASSERT_EQ(handler->opened.size(), 1u);
    // Only the beginning is compared, as the host may add a referrer to the link.
    EXPECT_EQ(handler->opened[0].rfind("market://details?id=twin", 0), 0u) << handler->opened[0];
    EXPECT_TRUE(logged("Opening app:com.brindlecove.twin"));
}

TEST_F(DesktopPanelsTest, TheTapThatRaisesAMessageDoesNotCloseItWhenItIsReleasedOverClose) {
    auto message = panel("message");
    ASSERT_TRUE(message);
    // One dispatcher spans the press and the release here, unlike in tap(), so both belong to the
    // same gesture while the panel appears between them.
    rt::InputDispatcher input(stage_);
    // A level's last object found under where Close will be: the press raises the message.
    input.pointerMove({300, 208});
    input.pointerDown({300, 208});
    host_->showAdvertisement("");
    ASSERT_TRUE(message->shown());
    // The release happens over Close, but the press began on what lay there before, so the button
    // must not take it as a tap.
    input.pointerUp({300, 208});
    EXPECT_TRUE(message->shown());
    // The game moves on to its next level: the message stays until it is closed.
    host_->reportGameState("playing");
    EXPECT_TRUE(message->shown());
    tap(300, 208);
    EXPECT_FALSE(message->shown());
}

TEST_F(DesktopPanelsTest, TheRewardedVideoPanelTellsTheGameHowTheVideoEnded) {
    auto video = panel("rewardedVideoTesting");
    ASSERT_TRUE(video);
    FakeClient client(false);
    fake(client);
    // The positions are those of the panel's two buttons, one for a video watched to the end and
    // one for a failure.
    struct Case {
        double x, y;
        const char* message;
    } cases[] = {{177, 596, "rewardVideoComplete"}, {422, 596, "rewardVideoFail"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The client is shared by both cases, so its list is emptied to leave only this case's
        // message.
        client.messages.clear();
        callHost("requestRewardedVideo");
        ASSERT_TRUE(video->shown());
        // The panel holds every tap until the player chooses.
        EXPECT_TRUE(video->display()->contains(stage_->hitTestInteractive({20, 20})));
        // One tap has to do both things: tell the game the outcome exactly once and close the
        // panel, so the next request can show it again.
        tap(c.x, c.y);
        EXPECT_EQ(client.messages, std::vector<std::string>{c.message});
        EXPECT_FALSE(video->shown());
    }
}

}  // namespace
