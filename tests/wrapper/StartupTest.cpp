// The two-phase start-up under the manual clock: order of the steps, the state it leaves, the
// device-store handling, the debug log and the game-service choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "TempDir.h"
#include "TestRuntime.h"
#include "ZKGameWrapper.h"
#include "apis/ZKGameDataAPI.h"
#include "kmr/kudi/KUDI.h"
#include "kmr/net/DeviceSharedObject.h"
#include "rt/core/Keyboard.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/ext/ExtensionRegistry.h"
#include "rt/ext/ScriptedProvider.h"
#include "rt/input/KeyboardEvent.h"
#include "rt/input/MouseEvent.h"
#include "rt/text/TextField.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/AppController.h"
#include "zkgamewrapper/GameConfig.h"
#include "zkgamewrapper/GameWrapper.h"
#include "zkgamewrapper/NativeComponent.h"
#include "zkgamewrapper/QuickLaunchManager.h"
#include "zkgamewrapper/adservices/IntersitialAdBase.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"
#include "zkgamewrapper/gameservices/LootsieService.h"
#include "zkgamewrapper/overlays/OverlayManager.h"
#include "zkgamewrapper/overlays/XMLOverlay.h"

using namespace brindlecove::zkgamewrapper;
using kmr::net::DeviceSharedObject;

namespace {

// Root of the descriptors and link list used here; the build passes it in as a definition.
const std::filesystem::path kDescriptors = WRAPPER_CONTENT_DIR;

// Splits at line breaks and keeps empty lines. A final break adds no empty entry, and a last line
// without one is still returned: "a\nb" and "a\nb\n" both give two lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (auto p = text.find('\n'); p != std::string::npos; p = text.find('\n', start)) {
        out.push_back(text.substr(start, p - start));
        start = p + 1;
    }
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

/// True when `expected` appears in `seen` in this order (other lines may stand between).
::testing::AssertionResult inOrder(const std::vector<std::string>& seen,
                                   const std::vector<std::string>& expected) {
    // Index of the first line not yet used up. Moving past each match means that a text expected
    // twice must occur twice: for the lines a, b, a and the expected a, a, it goes from 0 to 1 and
    // then to 3.
    size_t at = 0;
    for (const auto& e : expected) {
        auto it = std::find(seen.begin() + static_cast<long>(at), seen.end(), e);
        if (it == seen.end())
            return ::testing::AssertionFailure() << "missing or out of order: \"" << e << "\"";
        at = static_cast<size_t>(it - seen.begin()) + 1;
    }
    return ::testing::AssertionSuccess();
}

// Runs a real wrapper on a real stage inside a temporary folder, with time moved by hand. A test
// calls start() or startWith(), which runs the immediate phase, and then advances the runtime to
// reach the delayed phase. Both may be called repeatedly in one test, as each drops the previous
// wrapper, stage and static state first.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Much of the state under test is static, so it is cleared before the first start as well
        // as after the test.
        rt::resetClassState();
        dir_ = folder_.path();
        std::filesystem::create_directories(dir_ / "store");
        // The link list has to lie in the application directory that start() hands to the runtime.
        std::filesystem::copy_file(kDescriptors / "directLinks.xml", dir_ / "directLinks.xml");
        // The overlay modules the build made, for the descriptors that register overlays.
        for (const char* overlay : {"notifyDynamic", "quickLaunch"}) {
            const std::string file = std::string(overlay) + ".mod";
            std::filesystem::copy_file(std::filesystem::path(APP_DIR) / file, dir_ / file);
        }
        // The callback holds a pointer to this fixture, so it must be removed before the fixture
        // goes away. Just info lines under the wrapper's tag go to the native list; every message,
        // whatever its tag or level, goes to the full text.
        sink_ = rt::addLogSink([this](rt::LogLevel level, std::string_view tag, std::string_view message) {
            // The native log: on this machine the runtime log stands in for it, at info level.
            if (tag == ZKGameWrapper::kTag && level == rt::LogLevel::Info) native_.emplace_back(message);
            all_ += std::string(message) + "\n";
        });
    }
    void TearDown() override {
        // The wrapper and stage go first, while the runtime still exists, then the static state,
        // then the runtime. The sink stays until last, so messages written during this clean-up
        // are still received.
        wrapper_.reset();
        stage_.reset();
        rt::resetClassState();
        runtime_.reset();
        rt::removeLogSink(sink_);
    }
    /// Starts a wrapper on a new stage with these settings (nothing: no descriptor at all).
    void start(const std::optional<std::string>& texts, int width = 1024, int height = 600) {
        wrapper_.reset();
        stage_.reset();
        rt::resetClassState();
        runtime_.reset();
        // Just the native list is emptied. The full log keeps growing over restarts, so a search
        // for secrets covers the whole test.
        native_.clear();
        // The storage folder is the same for each start in a test and is not emptied in between.
        runtime_ = std::make_unique<rt::test::TestRuntime>(
            rt::Runtime::Options{.storageDir = (dir_ / "store").string(), .applicationDir = dir_.string()});
        auto descriptor = dir_ / "larkspurquest.xml";
        // Removes the file of an earlier start; otherwise a start without a descriptor would read
        // the old one.
        std::filesystem::remove(descriptor);
        if (texts) {
            std::ofstream(descriptor)
                << "<application xmlns=\"urn:test\"><id>com.brindlecove.sample</id>"
                   "<initialWindow><renderMode>gpu</renderMode></initialWindow><description>"
                << *texts << "</description></application>";
        }
        launch(descriptor.string(), width, height);
    }
    // Starts from an existing descriptor file. It borrows start() for the fresh runtime, then
    // throws away the wrapper that made, with its static state and native lines, so that the lines
    // seen by the test belong to the second launch alone.
    void startWith(const std::filesystem::path& descriptor, int width = 1024, int height = 600) {
        start(std::nullopt, width, height);  // fresh runtime and state
        wrapper_.reset();
        rt::resetClassState();
        native_.clear();
        launch(descriptor.string(), width, height);
    }
    void launch(const std::string& descriptor, int width, int height) {
        stage_ = rt::Stage::create(width, height);
        wrapper_ = ZKGameWrapper::create({.descriptorPath = descriptor});
        // Joining the stage is what starts the wrapper: the immediate phase has run when this call
        // returns.
        stage_->addChild(wrapper_);
    }
    // Reads the on-screen debug text, so it needs `dbg` set to "true"; with "logcat" the lines are
    // found in the native list instead.
    std::vector<std::string> debugLines() const { return lines(wrapper_->debugText()); }
    /// The device id of this install (the hashed, stored id, as no test installs the extension).
    static std::string kudi() { return kmr::kudi::KUDI::getKUDI(); }
    /// How the logs show it.
    static std::string kudiLine() { return "kudi:" + rt::maskSecret(kudi()); }

    TempDir folder_;
    std::filesystem::path dir_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
    std::shared_ptr<rt::Stage> stage_;
    std::shared_ptr<ZKGameWrapper> wrapper_;
    // Native log lines of the latest launch; some tests compare the whole list, so a new direct
    // line changes them.
    std::vector<std::string> native_;
    // All log messages since the test began, each followed by a line break.
    std::string all_;
    int sink_ = 0;
};

TEST_F(StartupTest, WithoutSettingsItStartsAsADesktopBuildInTwoPhases) {
    // Taller than wide, so the delayed phase can report "portrait".
    start(std::nullopt, 600, 1024);
    EXPECT_EQ(ZKGameWrapper::instance(), wrapper_);
    EXPECT_TRUE(wrapper_->loadingTextShown());
    ASSERT_TRUE(ZKGameWrapper::ctx);
    EXPECT_EQ(ZKGameWrapper::ctx->getPlatformName(), "desktop");
    EXPECT_TRUE(ZKGameWrapper::ctx->testing);
    // The immediate phase leaves the orientation unset; it is worked out in the delayed phase.
    EXPECT_EQ(ZKGameWrapper::ORIENTATION, "unknown");
    EXPECT_FALSE(ZKGameWrapper::appController);
    EXPECT_FALSE(adservices::IntersitialAdManager::exists());
    // Only "skip" prevents the store; an absent ctx gives it no context text, so it fetches.
    auto store = DeviceSharedObject::instance();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->context(), "");
    EXPECT_FALSE(store->offline());

    // Stops one millisecond short and then takes the last step, which pins the delay at exactly
    // 1000 milliseconds.
    runtime_->advance(999);
    EXPECT_FALSE(wrapper_->fullyInitialised());
    runtime_->advance(1);
    EXPECT_TRUE(wrapper_->fullyInitialised());
    EXPECT_FALSE(wrapper_->loadingTextShown());
    EXPECT_EQ(ZKGameWrapper::ORIENTATION, "portrait");
    ASSERT_TRUE(ZKGameWrapper::originalScreenRect);
    EXPECT_EQ(ZKGameWrapper::originalScreenRect->width, 600);
    EXPECT_EQ(ZKGameWrapper::renderMode, "");
    // Without a quality setting the stage ends up at low quality.
    EXPECT_EQ(stage_->quality(), rt::StageQuality::Low);
    ASSERT_TRUE(ZKGameWrapper::appController);
    EXPECT_EQ(ZKGameWrapper::appController->name(), "SingleAppController");
    EXPECT_TRUE(ZKGameWrapper::appController->started());
    EXPECT_EQ(ZKGameWrapper::appController->gameWrapper->gameServicesAPI->getName(), "Dummy Service");
    EXPECT_TRUE(GameConfig::variables().empty());
    EXPECT_FALSE(wrapper_->debugFieldExists());
    // Without `dbg` only the four direct lines reach the native log.
    EXPECT_EQ(native_, (std::vector<std::string>{"immediateStartup()", kudiLine(), "delayedStartup",
                                                 "Fully Initialized."}));
    // Statistics 36 and 1, in that order, with the fallback ids.
    auto& stats = brindlecove::apis::ZKGameDataAPI::requests();
    // Asserted before indexing, as the next checks read both entries.
    ASSERT_EQ(stats.size(), 2u);
    // The request carries the device id in full, unlike the log lines, which show it masked.
    EXPECT_NE(stats[0].find("device=x0000000-00000000&context=desktop&stat=36&data=" + kudi()),
              std::string::npos);
    EXPECT_NE(stats[1].find("&stat=1"), std::string::npos);

    // A fetch that never answers ends in the offline handling; nothing is shown without `dbg`.
    runtime_->advance(DeviceSharedObject::kTimeoutMs);
    EXPECT_TRUE(store->offline());
}

TEST_F(StartupTest, TheDesktopDescriptorLogsEveryStepInOrderAndNeverHearsFromTheStore) {
    startWith(kDescriptors / "larkspurquest.xml");
    runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
    // The device id and "Fully Initialized." appear twice here but once in the test without `dbg`:
    // with "logcat" on, the debug log writes them as well as the direct lines. inOrder() needs two
    // separate occurrences of each.
    EXPECT_TRUE(inOrder(
        native_, {"immediateStartup()", "Starting DSO with context:desktop", kudiLine(), kudiLine(),
                  "Desktop Context", "links loaded", "delayedStartup", "Found var values",
                  "Adding variable:showQuitButtons with value:true", "Mobile services are not supported.",
                  "1024 x 600", "Tap to resume: false", "Creating QuickLaunchManager", "Single.",
                  "Dolby audio enhancement supported: false", "Push is not supported or is turned off...",
                  "Fully Initialized.", "Fully Initialized."}));
    EXPECT_FALSE(wrapper_->debugFieldExists());  // "logcat": native log only
    // The context holds 600 by 1024 although the stage is 1024 by 600, while the orientation still
    // comes out as landscape.
    EXPECT_EQ(ZKGameWrapper::ctx->windowWidth, 600);
    EXPECT_EQ(ZKGameWrapper::ctx->windowHeight, 1024);
    EXPECT_EQ(ZKGameWrapper::ORIENTATION, "landscape");
    EXPECT_EQ(stage_->quality(), rt::StageQuality::High);
    EXPECT_EQ(GameConfig::get("showLeaderboardButtons"), "false");
    // The fallback to an empty string makes a missing link fail in the same way as an empty one.
    EXPECT_FALSE(ZKGameWrapper::ctx->findDirectLink("com.brindlecove.marigoldmanor").value_or("").empty());
    // "desktop" goes offline inside the store's creation, before the start-up listens.
    ASSERT_TRUE(DeviceSharedObject::instance());
    EXPECT_TRUE(DeviceSharedObject::instance()->offline());
    // Lets the full time limit pass before looking, so that a late ready or offline line would
    // also be caught.
    runtime_->advance(DeviceSharedObject::kTimeoutMs);
    for (const auto& l : native_) EXPECT_EQ(l.find("DSO is"), std::string::npos) << l;
}

TEST_F(StartupTest, TheDelayedPhaseKeepsTheScreenAwake) {
    start("<text lang=\"dbg\">true</text>");
    // The immediate phase must not touch the idle mode, so the change seen later belongs to the
    // delayed phase.
    EXPECT_EQ(runtime_->idleMode(), rt::Runtime::IdleMode::Normal);
    runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
    ASSERT_TRUE(wrapper_->fullyInitialised());
    EXPECT_EQ(runtime_->idleMode(), rt::Runtime::IdleMode::KeepAwake);
}

TEST_F(StartupTest, AStoreDescriptorRunsEveryConnectorInOrderWithoutStoppingOnMissingExtensions) {
    startWith(kDescriptors / "descriptors" / "googleplay-full.xml");
    // The ad manager's one request left during the immediate phase, with the orientation unknown.
    ASSERT_TRUE(adservices::IntersitialAdManager::exists());
    // Fetched once and used again after the delayed phase to look at the registered providers.
    auto manager = adservices::IntersitialAdManager::getInstance();
    EXPECT_NE(manager->weightsRequest().find(
                  "/api/network?c=googleplay&o=unknown&p=com.brindlecove.larkspurquest&d=" + kudi()),
              std::string::npos);
    // The logs show the request and the device id only by its first characters.
    EXPECT_NE(all_.find("ad provider request:"), std::string::npos);
    // The request was logged, as the line before shows, yet the full device id occurs in no
    // message of any tag or level.
    EXPECT_EQ(all_.find(kudi()), std::string::npos);
    runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
    ASSERT_TRUE(wrapper_->fullyInitialised());
    // A store build logs natively and puts no debug text over the game.
    EXPECT_FALSE(wrapper_->debugFieldExists());
    // Several connectors fail here because their extension is absent. Each failure is logged and
    // the next connector still runs, down to the final line; an exception escaping from one of
    // them would cut the list short.
    EXPECT_TRUE(inOrder(
        native_,
        {"Starting DSO with context:googleplay",
         kudiLine(),
         "Google Context",
         "Created Ad Provider:admob",
         "admob is not supported.",
         "Intersitial Ad Manager Created",
         "Starting AppNext Instance",
         "Error setting up appnext ad",
         "Error setting up mediaBrix newtork",
         "Created Ad Provider:gamehouse",
         "Created Ad Provider:vungle",
         "Vungle is not supported, most likely its extension is not in the build.",
         "Promoline System Active",
         "Found var values",
         "Adding variable:channelName with value:Puzzles",
         "Mobile services are not supported.",
         "Error testing local notification",
         "1024 x 600",
         "Tap to resume: true",
         "Problem setting up flurry.",
         "Setting up game overlays",
         "Creating QuickLaunchManager",
         "Quicklaunch manager created.",
         "Single.",
         "Dolby audio enhancement supported: false",
         "Checking if its supported.",
         "No supported.  Most likely extension is not enabled.",
         "Push is not supported or is turned off...",
         "Notifications enabled:",
         "Creating poll service for:puzzles",
         "Error creating poll service:the poll-notification extension is not available",
         "Creating poll service for:bad channel",
         "Error creating poll service:Channel must be alphanumeric, no spaces, periods, symbols, etc.",
         "Fully Initialized."}));
    // Providers whose networks are missing are absent; the first to register is the default.
    std::vector<std::string> names;
    for (auto& p : manager->adProviders()) names.push_back(p->networkName);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"admob", "promoline", "vungle"}));
    EXPECT_EQ(manager->defaultProvider()->networkName, "admob");
    EXPECT_TRUE(adservices::IntersitialAdManager::usePromoline);
    EXPECT_EQ(manager->adSkipCount(), 1);  // `qui` "true" and no `ask`

    auto& ctx = *ZKGameWrapper::ctx;
    EXPECT_TRUE(ctx.skipSplash);
    EXPECT_TRUE(ctx.wrapperTapToResume);
    EXPECT_EQ(ctx.developer, "larkspur");
    EXPECT_TRUE(wrapper_->showGameStartAd && wrapper_->show3rdPartyWithInternal && wrapper_->useFlurry);
    EXPECT_FALSE(wrapper_->useRateBox || wrapper_->trackingGame || wrapper_->useExactScale);
    // The render mode is empty in the test without a descriptor; here it comes from the file.
    EXPECT_EQ(ZKGameWrapper::renderMode, "direct");
    EXPECT_EQ(stage_->scaleMode(), rt::StageScaleMode::NoBorder);
    EXPECT_EQ(stage_->align(), "B");
    EXPECT_EQ(stage_->quality(), rt::StageQuality::Best);
    EXPECT_TRUE(QuickLaunchManager::instance()->active());
    // Both overlays loaded their modules; the main menu shows the opt-in, and quick launch then
    // swaps it for its own prompt.
    runtime_->advance(0);
    auto notify = overlays::OverlayManager::getInstance()->overlay("notifyDynamic");
    auto prompt = overlays::OverlayManager::getInstance()->overlay("quickLaunch");
    // Asserted before the pointers are followed in the checks below.
    ASSERT_TRUE(notify && prompt);
    ASSERT_TRUE(notify->loaded() && prompt->loaded());
    // The order matters: the overlay manager first puts the opt-in on the stage, and the quick
    // launch manager, given the same location, then replaces it. Without the first call there
    // would be nothing to replace.
    overlays::OverlayManager::checkOverlaysWithGameLocation("main_menu");
    EXPECT_TRUE(notify->display()->stage() == stage_);
    EXPECT_FALSE(prompt->shown());
    QuickLaunchManager::checkOverlaysWithGameLocation("main_menu");
    EXPECT_FALSE(notify->shown());
    EXPECT_TRUE(prompt->display()->stage() == stage_);
    EXPECT_EQ(ZKGameWrapper::appController->gameWrapper->gameServicesAPI->getName(),
              "GooglePlayGameServices");

    // A resize after `stg` took effect is logged.
    stage_->setStageSize(800, 480);
    EXPECT_EQ(native_.back(), "800 x 480");
}

TEST_F(StartupTest, NoKeyTokenOrAddressReachesAnyLog) {
    startWith(kDescriptors / "descriptors" / "googleplay-full.xml");
    runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
    auto store = DeviceSharedObject::instance();
    // Three kinds of private value: one under a telling key, an address under a harmless key, and
    // a long opaque string. None may show up when the store is dumped.
    store->data()->set("authToken", "t0k3nVALUEthatMustNotLeak");
    store->data()->set("player", "ada@example.org");
    store->data()->set("sessionBlob", "Zm9vYmFyYmF6cXV4MTIzNDU2Nzg5");
    // Raises the event directly, without a reply, to set off the ready handling that dumps the
    // store.
    store->dispatchEvent(DeviceSharedObject::EVENT_SYNCED);
    runtime_->advance(DeviceSharedObject::kTimeoutMs);
    auto everything = all_ + wrapper_->debugText();
    // These two lines prove that the tracking code was handled and the store was dumped. Without
    // them the searches below would pass on a log that had nothing to hide.
    ASSERT_NE(everything.find("Google-Analytics tracking code was found:"), std::string::npos);
    ASSERT_NE(everything.find("Dump--------------"), std::string::npos);
    // The first four come from the descriptor and the last three were put into the store above.
    for (const char* secret :
         {"UA-12345678-9", "FLURRYKEY1234567890ABCDEF", "ca-app-pub-3940256099942544-1033173712", "vungle-id",
          "t0k3nVALUEthatMustNotLeak", "ada@example.org", "Zm9vYmFyYmF6cXV4MTIzNDU2Nzg5"}) {
        EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
    }
}

TEST_F(StartupTest, DeviceStoreReadyWritesMissingDefaultsAndPassesTheMessageOnce) {
    // The key is "air.", the application id that start() writes, and "_message"; changing that id
    // breaks this lookup.
    const std::string messageKey = "air.com.brindlecove.sample_message";
    // The defaults cover the three cases: "kept" already has a value, "fresh" does not, and "bare"
    // names no value.
    start(
        "<text lang=\"ctx\">amazon</text><text lang=\"dbg\">true</text>"
        "<text lang=\"dso\">kept,new;fresh,1;bare</text>");
    auto store = DeviceSharedObject::instance();
    ASSERT_TRUE(store);
    // Set before the reply arrives, so the ready handling finds both an existing variable and a
    // waiting message.
    store->data()->set("kept", "old");
    store->data()->set(messageKey, "appgratis.xml");
    // The reply may come before the delayed phase; the ready handling needs nothing it makes.
    store->handleReply(R"({"subObjects":{}})");
    // The default "new" does not overwrite "old", "fresh" receives "1", and "bare" is written as
    // null because its item has no value.
    EXPECT_EQ(store->data()->get("kept").toString(), "old");
    EXPECT_EQ(store->data()->get("fresh").toString(), "1");
    EXPECT_TRUE(store->data()->get("bare").isNull());
    // Once passed on, the message is replaced by "complete", so it is not waiting at the next
    // start.
    EXPECT_EQ(store->data()->get(messageKey).toString(), "complete");
    {
        auto seen = debugLines();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "Check overlay with location of:appgratis.xml"), 1);
    }
    EXPECT_TRUE(inOrder(debugLines(),
                        {"DSO is ready.  Check for any default variables.", "Found dso default values",
                         "Variable:kept already exists. With a value of:old",
                         "Variable:fresh does not exist yet.  Setting default value of :1",
                         "Dump--------------", "Checking for:" + messageKey, "Message of:appgratis.xml"}));
    // Later replies change nothing.
    store->data()->set(messageKey, "again.xml");
    store->handleReply(R"({"subObjects":{}})");
    EXPECT_EQ(store->data()->get(messageKey).toString(), "again.xml");
    auto lines = debugLines();
    // Counts by prefix, so a check for any location is caught, not just the one for the first
    // message.
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& l) { return l.rfind("Check overlay with location of:", 0) == 0; }),
              1);
    // The delayed phase still completes after a reply that came before it.
    runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
    EXPECT_TRUE(wrapper_->fullyInitialised());
}

TEST_F(StartupTest, ClearLeavesTheNextStartsMessageAndOfflineOnlyDumps) {
    const std::string messageKey = "air.com.brindlecove.sample_message";
    // The defaults and `clr` are set but no message is stored, so the ready handling takes the
    // branch without a message.
    start(
        "<text lang=\"ctx\">nook</text><text lang=\"dbg\">true</text><text lang=\"dso\">a,1</text>"
        "<text lang=\"clr\">true</text>");
    auto store = DeviceSharedObject::instance();
    // Going offline comes first on purpose: it must dump the values without writing defaults, and
    // must not keep a later reply from being handled.
    runtime_->advance(DeviceSharedObject::kTimeoutMs);  // no reply: offline first
    EXPECT_TRUE(inOrder(debugLines(), {"Manual Timeout triggered.  DSO if offline.",
                                       "DSO is offline.  Dumping values.", "Dump--------------"}));
    // Undefined means that nothing was written, unlike null, which a default without a value
    // leaves behind.
    EXPECT_TRUE(store->data()->get("a").isUndefined());  // defaults wait for a reply
    store->handleReply(R"({"subObjects":{}})");          // a late reply still counts
    EXPECT_EQ(store->data()->get("a").toString(), "1");
    EXPECT_TRUE(inOrder(debugLines(), {"No Message Found"}));
    // With `clr` on and no message found, the handling leaves "appgratis.xml" under the key, where
    // the ready handling looks for a message.
    EXPECT_EQ(store->data()->get(messageKey).toString(), "appgratis.xml");
}

TEST_F(StartupTest, SkippingTheStoreLeavesNoInstance) {
    start("<text lang=\"dso\">skip</text><text lang=\"ctx\">ios</text>");
    // "skip" takes effect even though `ctx` names a platform.
    EXPECT_FALSE(DeviceSharedObject::instance());
    // The device id line is missing too: without the store, the immediate phase writes just its
    // first line.
    EXPECT_EQ(native_, (std::vector<std::string>{"immediateStartup()"}));
    runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
    EXPECT_TRUE(wrapper_->fullyInitialised());
    EXPECT_EQ(ZKGameWrapper::ctx->getPlatformName(), "ios");
}

// The switch is matched exactly. "true" turns on the screen and the native log, "logcat" the
// native log alone, and any other text in the table, "TRUE" and the empty one included, turns on
// neither.
TEST_F(StartupTest, DebugSwitches) {
    struct Case {
        std::optional<std::string> dbg;
        bool onScreen;
        bool native;
    };
    const Case cases[] = {{std::nullopt, false, false},
                          {"true", true, true},
                          {"logcat", false, true},
                          {"TRUE", false, false},
                          {"", false, false}};
    for (const auto& c : cases) {
        // An absent switch still starts with a descriptor, one without settings, so the cases
        // differ in `dbg` alone.
        start(c.dbg ? "<text lang=\"dbg\">" + *c.dbg + "</text>" : "");
        SCOPED_TRACE(c.dbg.value_or("(absent)"));
        // A text of its own, so the count below does not depend on what start-up logs.
        wrapper_->textDebug("hello there");
        EXPECT_EQ(wrapper_->debugFieldExists(), c.onScreen);
        EXPECT_EQ(wrapper_->debugFieldVisible(), c.onScreen);
        EXPECT_EQ(std::count(native_.begin(), native_.end(), "hello there"), c.native ? 1 : 0);
        // The four direct lines are written whatever the switch says.
        EXPECT_EQ(std::count(native_.begin(), native_.end(), "immediateStartup()"), 1);
    }
}

TEST_F(StartupTest, TappingTheDebugTextTrimsItFiveHundredCharactersAtATime) {
    start("<text lang=\"dbg\">true</text>");
    while (wrapper_->debugFieldVisible()) wrapper_->tapDebugField();
    // The start-up lines were tapped away first, so the length is known exactly.
    wrapper_->textDebug(std::string(1199, 'x'));  // with its line break: 1200
    ASSERT_EQ(wrapper_->debugText().size(), 1200u);
    // 1200 less 500 is 700, then 200. The last tap finds fewer than 500 characters and empties the
    // field.
    const size_t after[] = {700, 200, 0};
    for (size_t expected : after) {
        wrapper_->tapDebugField();
        EXPECT_EQ(wrapper_->debugText().size(), expected);
    }
    // An empty field is hidden, which also ends the loops that tap until nothing is visible. New
    // text brings it back with just that text in it.
    EXPECT_FALSE(wrapper_->debugFieldVisible());
    wrapper_->textDebug("back");
    EXPECT_TRUE(wrapper_->debugFieldVisible());
    EXPECT_EQ(wrapper_->debugText(), "back\n");
}

TEST_F(StartupTest, GameServicePrecedence) {
    struct Case {
        const char* settings;
        const char* service;
        bool lootsieRunning;
    };
    // `agc` wins over everything. Next comes `gsv`, which forces the dummy service by being
    // present, even when empty. Then `goo` beats `lts`. With none of them set the dummy service is
    // used.
    const Case cases[] = {
        {"", "Dummy Service", false},
        {"<text lang=\"lts\">id,x;timer,500</text>", "lootsie", true},
        // A Lootsie service that another one supersedes stops its award timer for good.
        {"<text lang=\"lts\">id,x</text><text lang=\"goo\">a,b</text>", "GooglePlayGameServices", false},
        {"<text lang=\"lts\">id,x</text><text lang=\"goo\">a,b</text><text lang=\"agc\">Achievements</text>",
         "amazongamecircle", false},
        {"<text lang=\"goo\">a,b</text><text lang=\"gsv\"></text>", "Dummy Service", false},
        {"<text lang=\"lts\">id,x</text><text lang=\"gsv\">x</text>", "Dummy Service", false},
        {"<text lang=\"agc\">leaderboards</text><text lang=\"gsv\">x</text>", "amazongamecircle", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        std::shared_ptr<gameservices::LootsieService> lootsie;
        start(c.settings);
        runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
        auto service = ZKGameWrapper::appController->gameWrapper->gameServicesAPI;
        EXPECT_EQ(service->getName(), c.service);
        // The cast succeeds just in the row where Lootsie is the active service; there the delay
        // must be the 500 from "timer,500".
        if (auto l = std::dynamic_pointer_cast<gameservices::LootsieService>(service)) {
            EXPECT_TRUE(l->timerRunning());
            EXPECT_EQ(l->timerDelay(), 500);
        }
        // The wrapper keeps its Lootsie service even when another one is active. The pointer is
        // null in rows without `lts`, which counts as not running.
        auto kept = std::dynamic_pointer_cast<gameservices::LootsieService>(wrapper_->lootsieService());
        EXPECT_EQ(kept && kept->timerRunning(), c.lootsieRunning);
    }
}

// In the second row Google Play supersedes Lootsie, whose timer has already stopped. The resume
// command must not bring it back to life, so both expectations are false.
TEST_F(StartupTest, TheGamesPauseAndResumeStopAndStartTheAwardTimerOnlyOfAnActiveLootsie) {
    struct Case {
        const char* settings;
        bool afterPause, afterResume;
    } cases[] = {
        {"<text lang=\"lts\">id,x</text>", false, true},
        {"<text lang=\"lts\">id,x</text><text lang=\"goo\">a,b</text>", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        start(c.settings);
        runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
        // Taken from the wrapper and not from the active service, as in the second row that is a
        // different one.
        auto lootsie = std::dynamic_pointer_cast<gameservices::LootsieService>(wrapper_->lootsieService());
        ASSERT_TRUE(lootsie);
        auto host = ZKGameWrapper::appController->gameWrapper;
        // The commands enter through the game's own event path, so the link from the game host to
        // the service is tested as well.
        host->onGameApiEvent(GameWrapper::CMD_PAUSE_GAME, "", {});
        EXPECT_EQ(lootsie->timerRunning(), c.afterPause);
        host->onGameApiEvent(GameWrapper::CMD_RESUME_GAME, "", {});
        EXPECT_EQ(lootsie->timerRunning(), c.afterResume);
    }
}

TEST_F(StartupTest, GameCircleGetsTheFeaturesItsSettingNamesInAFixedOrder) {
    struct Case {
        const char* agc;
        std::vector<std::string> features;
    } cases[] = {
        {"Leaderboards", {"leaderboards"}},
        {"ACHIEVEMENTS", {"achievements"}},
        {"whispersync;leaderboards;achievements", {"achievements", "leaderboards", "whispersync"}},
        {"none of them", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.agc);
        // Installed before the start, so that the extension is present when start-up asks for it.
        auto circle = rt::ScriptedProvider::install("com.amazon.gamecircle");
        start(std::string("<text lang=\"agc\">") + c.agc + "</text>");
        runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
        // Asserted, as the next lines read the first recorded call and its first argument.
        ASSERT_EQ(circle->count("initialize"), 1);
        std::vector<std::string> features;
        for (const auto& f : *circle->calls().front().args.at(0).asList()) features.push_back(f.toString());
        EXPECT_EQ(features, c.features);
        EXPECT_EQ(ZKGameWrapper::appController->gameWrapper->gameServicesAPI->getName(), "amazongamecircle");
        rt::ExtensionRegistry::unregister("com.amazon.gamecircle");
    }
}

TEST_F(StartupTest, GameCircleFeaturesComeFromTheLowerCasedSetting) {
    auto circle = rt::ScriptedProvider::install("com.amazon.gamecircle");
    // Mixed case, and joined by "+" where the test before used ";": both names are still found and
    // passed on in lower case.
    start("<text lang=\"agc\">LeaderBoards+WhisperSync</text>");
    runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
    ASSERT_EQ(circle->count("initialize"), 1);
    auto features = circle->calls().front().args.at(0).asList();
    ASSERT_EQ(features->size(), 2u);
    EXPECT_EQ((*features)[0].toString(), "leaderboards");
    EXPECT_EQ((*features)[1].toString(), "whispersync");
    rt::ExtensionRegistry::unregister("com.amazon.gamecircle");
}

TEST_F(StartupTest, AProviderThatFailsInsideItsNetworkIsGuardedAndTheNextRowRuns) {
    auto admob = rt::ScriptedProvider::install("com.admob.ane");
    // Support is reported but the initialisation fails, so the error arises inside the network's
    // own set-up and not at the check for the extension.
    admob->answer("isSupported", true);
    admob->fail("init", "no such unit");
    // `kmr` is present with empty text, which is enough to switch on the promoline row that comes
    // after AdMob.
    start("<text lang=\"dbg\">true</text><text lang=\"adm\">unit</text><text lang=\"kmr\"></text>");
    rt::ExtensionRegistry::unregister("com.admob.ane");
    EXPECT_TRUE(inOrder(debugLines(), {"Created Ad Provider:admob", "Error setting up admob newtork",
                                       "Promoline System Active"}));
    auto manager = adservices::IntersitialAdManager::getInstance();
    // The failed provider is not registered, so promoline is the first to register and becomes the
    // default.
    ASSERT_EQ(manager->adProviders().size(), 1u);
    EXPECT_EQ(manager->defaultProvider()->networkName, "promoline");
}

TEST_F(StartupTest, ASquareStageIsPortraitAndTheWrapperStartsOnlyOnTheStage) {
    // Width and height are equal: landscape needs a width greater than the height.
    start("", 700, 700);
    runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
    EXPECT_EQ(ZKGameWrapper::ORIENTATION, "portrait");

    // Clears the static state of the first wrapper, so the second one starts from nothing.
    rt::resetClassState();
    auto offStage = ZKGameWrapper::create({.descriptorPath = (dir_ / "none.xml").string()});
    // The full delay passes while the wrapper is off the stage, which shows that time alone does
    // not start it.
    runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
    EXPECT_FALSE(offStage->initialised());
    stage_->addChild(offStage);
    EXPECT_TRUE(offStage->initialised());
    // Leaving and returning must neither restart the wrapper nor cancel the delayed phase already
    // under way.
    stage_->removeChild(offStage);
    stage_->addChild(offStage);  // a second arrival does not start again
    runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
    EXPECT_TRUE(offStage->fullyInitialised());
}

// The colour is read straight from the loaded settings, so no wrapper or stage is started here.
TEST_F(StartupTest, SplashBackgroundColour) {
    struct Case {
        std::optional<std::string> bgc;
        uint32_t colour;
    };
    // Leading blanks are skipped, "0x" selects base 16, and reading stops at the first character
    // that is no digit: "12abc" gives 12. "#FF0000" and "FF0000" begin with no decimal digit and
    // give 0. 16711680 is 255 times 65536, the same as 0xFF0000. "-1" wraps round to all 32 bits
    // set.
    const Case cases[] = {{"0xFF0000", 0xFF0000}, {"16711680", 0xFF0000}, {std::nullopt, 0},
                          {"#FF0000", 0},         {"FF0000", 0},          {"  0x00ff00zz", 0x00FF00},
                          {"12abc", 12},          {"-1", 0xFFFFFFFF},     {"", 0}};
    for (const auto& c : cases) {
        ALSettings::loadXML(
            c.bgc ? "<a><description><text lang=\"bgc\">" + *c.bgc + "</text></description></a>" : "<a/>");
        EXPECT_EQ(GameWrapper::splashBackgroundColor(), c.colour) << c.bgc.value_or("(absent)");
    }
}

}  // namespace

namespace {

TEST_F(StartupTest, EveryShippedStoreDescriptorStartsToTheEnd) {
    // Pairs of descriptor file and expected platform name. Several differ: nookhub runs as nook,
    // appebee as googleplay, mobiroo as ark, and the file mobil8 as mobile8.
    const std::pair<const char*, const char*> stores[] = {{"nook", "nook"},
                                                          {"nookhub", "nook"},
                                                          {"amazon", "amazon"},
                                                          {"appworld", "appworld"},
                                                          {"nabi", "nabi"},
                                                          {"googleplay", "googleplay"},
                                                          {"tstore", "tstore"},
                                                          {"appebee", "googleplay"},
                                                          {"ark", "ark"},
                                                          {"meep", "meep"},
                                                          {"mobil8", "mobile8"},
                                                          {"opera", "opera"},
                                                          {"synapsy", "synapsy"},
                                                          {"mobiroo", "ark"},
                                                          {"samsung", "samsung"},
                                                          {"desktop", "desktop"},
                                                          {"snappcloud", "snappcloud"},
                                                          {"ios", "ios"}};
    for (const auto& [file, platform] : stores) {
        SCOPED_TRACE(file);
        // Every round is a complete fresh start, so no platform inherits static state from the one
        // before.
        startWith(kDescriptors / "descriptors" / (std::string(file) + ".xml"));
        runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
        ASSERT_TRUE(wrapper_->fullyInitialised());
        EXPECT_EQ(ZKGameWrapper::ctx->getPlatformName(), platform);
        EXPECT_EQ(DeviceSharedObject::instance()->context(), file);  // the raw text, not the platform
        EXPECT_TRUE(ZKGameWrapper::ctx->wrapperTapToResume);
        EXPECT_TRUE(ZKGameWrapper::ctx->skipSplash);
        EXPECT_EQ(ZKGameWrapper::ctx->developer, "default");
        EXPECT_EQ(stage_->quality(), rt::StageQuality::Medium);
        // Reaching the final line shows that no connector stopped the start-up for this store.
        EXPECT_TRUE(inOrder(native_, {"Tap to resume: true", "Fully Initialized."}));
        // Nothing of the log is drawn over the title of a store build.
        EXPECT_FALSE(wrapper_->debugFieldExists());
    }
}

}  // namespace

namespace {

TEST_F(StartupTest, TrimmingCountsCharactersNotBytes) {
    start("<text lang=\"dbg\">true</text>");
    while (wrapper_->debugFieldVisible()) wrapper_->tapDebugField();
    std::string text;
    // Two bytes for each character, so 600 characters make 1200 bytes and a count in bytes would
    // give another result.
    for (int i = 0; i < 600; ++i) text += "\xC3\xA9";  // é
    wrapper_->textDebug(text);
    wrapper_->tapDebugField();
    // With its line break the text has 601 characters. Taking 500 from the front leaves 100 of
    // them, which are 200 bytes, and the break. Counting bytes would have left 701.
    EXPECT_EQ(wrapper_->debugText(), std::string(text, 0, 200) + "\n");
}

}  // namespace

namespace {

TEST_F(StartupTest, TheTextsAreDisplayObjectsOfTheWrapper) {
    start("<text lang=\"dbg\">true</text>");
    // Held in a local pointer, so the field can still be examined after the wrapper has let go of
    // it.
    auto loading = wrapper_->loadingTextField();
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->parent(), wrapper_);
    EXPECT_EQ(loading->text(), "Loading...");
    EXPECT_EQ(loading->textColor(), 0xFFFFFFu);
    EXPECT_FALSE(loading->selectable());
    auto debug = wrapper_->debugTextField();
    ASSERT_TRUE(debug);
    // The highest child index is drawn last, so the debug text covers the game and the loading
    // text.
    EXPECT_EQ(wrapper_->getChildIndex(debug), wrapper_->numChildren() - 1);  // on top
    EXPECT_EQ(debug->textColor(), 0xFF0000u);
    EXPECT_EQ(debug->width(), 600);
    EXPECT_EQ(debug->height(), 600);
    EXPECT_TRUE(debug->wordWrap() && debug->multiline() && debug->background());
    // The field and the accessor used by the other tests show the same text.
    EXPECT_EQ(debug->text(), wrapper_->debugText());
    runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
    EXPECT_FALSE(wrapper_->loadingTextField());
    // The delayed phase takes the field off the display list as well as forgetting it.
    EXPECT_FALSE(loading->parent());
    // A click on the field trims it.
    while (wrapper_->debugFieldVisible()) debug->dispatchEvent(rt::MouseEvent::CLICK, true);
    EXPECT_FALSE(debug->visible());
    EXPECT_EQ(debug->text(), "");
}

}  // namespace

namespace {

/// Scripted stand-ins for every outside component, each reporting support.
struct Natives {
    std::map<std::string, std::shared_ptr<rt::ScriptedProvider>> by;
    // Must be built before start(), as the extensions have to be registered when start-up looks
    // for them.
    explicit Natives(std::initializer_list<const char*> ids) {
        for (auto id : ids) {
            by[id] = rt::ScriptedProvider::install(id);
            by[id]->answer("isSupported", true);
        }
    }
    // Unregisters in the destructor, so the extensions are removed even when an assertion leaves
    // the test early.
    ~Natives() {
        for (auto& [id, p] : by) rt::ExtensionRegistry::unregister(id);
    }
    // Throws for an id that was not installed, where the map's own operator would quietly insert a
    // null pointer.
    rt::ScriptedProvider& operator[](const std::string& id) { return *by.at(id); }
};

TEST_F(StartupTest, PresentComponentsGetTheFixedValuesAndStillNoSecretIsLogged) {
    Natives n({NativeComponent::kRateBox, NativeComponent::kMobileServices, NativeComponent::kFlurry,
               NativeComponent::kGoogleAnalytics, NativeComponent::kDolby, "com.admob.ane",
               "com.brindlecove.zknotifyservice"});
    n["com.admob.ane"].answer("getVersion", "7.1");
    // The settings hold three private values and two poll channels. The extensions have to receive
    // the private values unchanged, while the logs may not show them.
    start(
        "<text lang=\"dbg\">true</text><text lang=\"ctx\">nookhub</text><text lang=\"rat\">4</text>"
        "<text lang=\"loc\">true</text><text lang=\"flr\">FLURRYSECRETKEY0001</text>"
        "<text lang=\"ana\">UA-99999999-1</text><text lang=\"adm\">ca-app-pub-0000000000000001</text>"
        "<text lang=\"not\">alpha;beta_2</text>");
    runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
    ASSERT_TRUE(wrapper_->fullyInitialised());

    ASSERT_EQ(n[NativeComponent::kRateBox].count("create"), 1);
    auto rate = n[NativeComponent::kRateBox].calls().back().args;
    // Asserted before the arguments are read by position.
    ASSERT_EQ(rate.size(), 10u);
    EXPECT_EQ(rate[0].toString(), "");
    EXPECT_EQ(rate[1].toString(), "Rate This Game");
    EXPECT_EQ(rate[2].toString(), "If you like this app, please take a moment to rate it.  Thanks!");
    EXPECT_EQ(rate[5].toString(), "Don't ask again");
    // The setting text "4" arrives as a number.
    EXPECT_EQ(rate[7].toNumber(), 4);
    EXPECT_TRUE(wrapper_->useRateBox);

    // Looks at the last call made to the component, which has to be the one that schedules the
    // reminder.
    auto notification = n[NativeComponent::kMobileServices].calls().back().args;
    EXPECT_EQ(notification.at(0).toInt(), 100);
    EXPECT_EQ(notification.at(2).toString(), "Come back!");
    EXPECT_EQ(notification.at(5).get("type").toString(), "ONE_DAY");

    EXPECT_EQ(n[NativeComponent::kFlurry].calls().back().args.at(0).toString(), "FLURRYSECRETKEY0001");
    EXPECT_EQ(n[NativeComponent::kGoogleAnalytics].calls().back().args.at(1).toString(), "GameLaunch");
    EXPECT_TRUE(wrapper_->trackingGame);
    EXPECT_EQ(n[NativeComponent::kDolby].count("create"), 1);
    EXPECT_EQ(n["com.admob.ane"].calls().at(1).args.at(0).toString(), "ca-app-pub-0000000000000001");

    // One native context for both channels, initialised once; both get the raw `ctx` text.
    auto& poll = n["com.brindlecove.zknotifyservice"];
    EXPECT_EQ(poll.count("initExtension"), 1);
    // One check for each channel in "alpha;beta_2", sharing the context that was initialised once.
    ASSERT_EQ(poll.count("checkPollService"), 2);
    EXPECT_EQ(poll.calls().back().args.at(1).toString(), "nookhub");

    EXPECT_TRUE(inOrder(
        debugLines(),
        {"admob v7.1 Initialized!", "creating rate box", "Mobile services created.", "Flurry init complete.",
         "Dolby audio enhancement created.",
         "Google-Analytics is supported.  Creating instance and logging GameLaunch.",
         "Creating poll service for:alpha", "Creating poll service for:beta_2", "Fully Initialized."}));
    // The searches cover the full log and the on-screen text. The same values were just seen in
    // the extension calls, so the components really did receive them.
    auto everything = all_ + wrapper_->debugText();
    for (const char* secret : {"FLURRYSECRETKEY0001", "UA-99999999-1", "ca-app-pub-0000000000000001"}) {
        EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
    }
}

TEST_F(StartupTest, WithAnalyticsEachAdvertRequestAndRewardedVideoIsAScreenViewButNoFallBackStep) {
    // AdMob and Vungle are both present, so one can be the choice by weight and the other the
    // fallback.
    Natives n({NativeComponent::kGoogleAnalytics, "com.admob.ane", "com.vungle.ane"});
    start("<text lang=\"ana\">UA-99999999-1</text><text lang=\"adm\">unit</text><text lang=\"vun\">vid</text>");
    runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
    ASSERT_TRUE(wrapper_->fullyInitialised());
    // Reads the recorded calls anew each time it is used and keeps just the screen views, each as
    // tracking id and view name.
    auto views = [&] {
        std::vector<std::string> out;
        for (const auto& c : n[NativeComponent::kGoogleAnalytics].calls())
            if (c.name == "trackScreenView") out.push_back(c.args.at(0).toString() + " " + c.args.at(1).toString());
        return out;
    };
    // Vungle is weighted and has nothing to show: the walk by place takes AdMob, without a view.
    adservices::IntersitialAdManager::getInstance()->readWeights(
        R"({"network":"vungle","packageNetworkWeights":[{"network":"vungle","weight":1}]})");
    // Vungle remains the weighted choice but has no advert, which forces the step to the next
    // provider.
    n["com.vungle.ane"].answer("isAdAvailable", false);
    adservices::IntersitialAdManager::showAd("L");
    EXPECT_EQ(n["com.admob.ane"].count("loadInterstitial"), 1);
    // Now a video is available, so the rewarded request is served by Vungle itself.
    n["com.vungle.ane"].answer("isAdAvailable", true);
    adservices::IntersitialAdManager::requestRewardedVideo();
    EXPECT_EQ(n["com.vungle.ane"].count("displayIncentivizedAd"), 1);
    // AdMob loaded an advert, yet there is no view for it: the view is recorded for the network
    // first asked. With the launch, that makes three.
    EXPECT_EQ(views(), (std::vector<std::string>{"UA-99999999-1 GameLaunch", "UA-99999999-1 AdCalled-vungle",
                                                 "UA-99999999-1 ShowRewardedVideoCalled-vungle"}));
}

TEST_F(StartupTest, WithoutItsExtensionHualeIsNotSetUpAndTheBackKeyStaysTheApplications) {
    // `hua` is present, so set-up is attempted and then fails without the extension. "logcat" is
    // needed to see the two lines in the native list.
    start("<text lang=\"hua\"></text><text lang=\"dbg\">logcat</text>");
    EXPECT_TRUE(inOrder(native_, {"Huale Ad System Created", "Error setting up HualeAd newtork"}));
    for (const auto& p : adservices::IntersitialAdManager::getInstance()->adProviders())
        EXPECT_NE(p->networkName, "huale");
    // Counts the key events that reach a listener added after start-up, standing for the
    // application's own handling.
    int later = 0;
    stage_->addEventListener(rt::KeyboardEvent::KEY_DOWN, [&](rt::Event&) { ++later; });
    // The failed set-up must leave no key handler behind, or this event would be stopped before it
    // reached the listener.
    rt::KeyboardEvent back(rt::KeyboardEvent::KEY_DOWN, rt::Keyboard::ESCAPE);
    stage_->dispatchEvent(back);
    EXPECT_EQ(later, 1);
}

TEST_F(StartupTest, WithHualeEveryBackKeyGoesToItsQuitAndNoFurther) {
    Natives n({"com.huale.ane"});
    start("<text lang=\"hua\"></text>");
    int later = 0;
    // Added after start-up, so it stands behind the listener the wrapper registered; a rising
    // count means that the event was let through.
    stage_->addEventListener(rt::KeyboardEvent::KEY_DOWN, [&](rt::Event&) { ++later; });
    // Both codes count as the back key, and each must call "quit" once, giving the two calls
    // checked below.
    for (int code : {rt::Keyboard::ESCAPE, rt::Keyboard::BACK}) {
        rt::KeyboardEvent back(rt::KeyboardEvent::KEY_DOWN, code);
        stage_->dispatchEvent(back);
        EXPECT_TRUE(back.isDefaultPrevented());
    }
    // A key that is not a back key shows that the handler stops just the back keys and not all
    // keyboard input.
    rt::KeyboardEvent other(rt::KeyboardEvent::KEY_DOWN, rt::Keyboard::SPACE);
    stage_->dispatchEvent(other);
    EXPECT_EQ(n["com.huale.ane"].count("quit"), 2);
    EXPECT_EQ(later, 1);  // only the other key
}

}  // namespace

namespace {

TEST_F(StartupTest, ModeMultiMakesTheMultiGameControllerAndTellsTheStatistics) {
    // The mode is compared exactly: "Multi" with a capital falls back to the single controller.
    const std::pair<const char*, bool> modes[] = {{"multi", true}, {"Multi", false}, {"single", false}};
    for (const auto& [mode, multi] : modes) {
        SCOPED_TRACE(mode);
        // `dbg` is on because the last check reads the on-screen lines.
        start(std::string("<text lang=\"dbg\">true</text><text lang=\"mod\">") + mode + "</text>");
        runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
        EXPECT_EQ(ZKGameWrapper::appController->name(), multi ? "MultiAppController" : "SingleAppController");
        EXPECT_TRUE(ZKGameWrapper::appController->started());
        // The statistics hold this flag as static state, so the rounds after "multi" also show
        // that it returns to false.
        EXPECT_EQ(brindlecove::apis::ZKGameDataAPI::comboGame(), multi);
        auto log = debugLines();
        // The line is written for the single controller alone, so it has to be absent in the first
        // round.
        EXPECT_EQ(std::count(log.begin(), log.end(), "Single."), multi ? 0 : 1);
    }
}

}  // namespace
