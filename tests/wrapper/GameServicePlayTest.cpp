// A level of the real game played through the host on a store context: what it reports reaches a
// scripted Google Play Games through the game service, with the ids mapped by setting `goo`.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "LevelScript.h"
#include "TempDir.h"
#include "TestRuntime.h"
#include "ZKGameWrapper.h"
#include "apis/ZKGameDataAPI.h"
#include "rt/core/ClassState.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/ext/ExtensionRegistry.h"
#include "rt/ext/ScriptedProvider.h"
#include "rt/input/InputDispatcher.h"
#include "rt/text/TextField.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/GameWrapper.h"
#include "zkgamewrapper/SingleAppController.h"
#include "zkgamewrapper/WrapperState.h"
#include "zkgamewrapper/gameservices/GooglePlayGameService.h"

using namespace brindlecove::zkgamewrapper;
namespace fs = std::filesystem;

namespace {

using gameservices::GooglePlayGameService;

// Builds the whole host around one scripted provider. SetUp creates settings and provider before
// the controller, and the tests then drive everything through the runtime's manual clock.
class GameServicePlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Class state outlives any one test, so it is reset here and again in TearDown. What an
        // earlier test left behind cannot reach this one.
        ZKGameWrapper::resetClassState();
        dir_ = folder_.path();
        fs::create_directories(dir_ / "store");
        runtime_ = std::make_unique<rt::test::TestRuntime>(
            rt::Runtime::Options{.storageDir = (dir_ / "store").string(), .applicationDir = APP_DIR});
        // Entries are split by ";" and each pairs a game id with a Google id by ",". So
        // level0completed becomes CgkIlevel0 and the score board na becomes CgkIboard.
        ALSettings::loadXML(
            "<application><id>com.brindlecove.larkspurquest</id><description>"
            "<text lang=\"goo\">level0completed,CgkIlevel0;na,CgkIboard</text></description></application>");
        google_ = rt::ScriptedProvider::install(GooglePlayGameService::EXTENSION_ID);
        google_->answer("isSupported", true);
        stage_ = rt::Stage::create(600, 1024);
        runtime_->setStage(stage_);
        auto ctx = AppContext::googlePlayContext();
        ctx->skipSplash = true;
        WrapperState::ctx = ctx;
        WrapperState::originalScreenRect = rt::Rectangle{0, 0, 600, 1024};
        brindlecove::apis::ZKGameDataAPI::init("com.brindlecove.larkspurquest", "device",
                                               ctx->getPlatformName());
        controller_ = std::make_shared<SingleAppController>(stage_, rt::Rectangle{0, 0, 600, 1024}, ctx);
        // A borrowed pointer: the controller owns the wrapper, so host_ must not be used after
        // TearDown resets controller_.
        host_ = controller_->gameWrapper.get();
        // Set before the test calls start(), so the sign-in on reaching the main menu goes through
        // this service and its scripted extension.
        host_->gameServicesAPI = std::make_shared<GooglePlayGameService>();
    }
    void TearDown() override {
        // Teardown runs against the order of creation: the controller goes before the stage it was
        // given, and the runtime after both. Only then are the extension and the class state
        // cleared.
        controller_.reset();
        stage_.reset();
        runtime_.reset();
        rt::ExtensionRegistry::unregister(GooglePlayGameService::EXTENSION_ID);
        ZKGameWrapper::resetClassState();
    }
    /// Runs script lines as the program's --script does, on the manual clock.
    void play(const std::vector<std::string>& lines) {
        rt::InputDispatcher input(stage_);
        for (const auto& line : lines) {
            std::istringstream words(line);
            std::string op;
            double a = 0, b = 0;
            // Numbers a line leaves out stay 0, so "wait 50" gives a = 50 and b = 0. A line whose
            // first word is neither wait nor click does nothing.
            words >> op >> a >> b;
            if (op == "wait") {
                runtime_->advance(a);
            } else if (op == "click") {
                // The three events share one moment of the clock; time passes only on wait lines,
                // so a script must put a wait wherever the game needs time to react.
                input.pointerMove({a, b});
                input.pointerDown({a, b});
                input.pointerUp({a, b});
            }
        }
    }
    /// The number that a visible "Score: N" text shows, as the player reads it; -1 when none does.
    static double shownScore(const rt::DisplayObject& at) {
        // Returning before the children are visited means a visible score text inside a hidden
        // container is not counted.
        if (!at.visible()) return -1;
        if (auto* field = dynamic_cast<const rt::TextField*>(&at)) {
            auto text = field->text();
            // rfind from position 0 tests for a prefix. The prefix has 7 characters, so "Score:
            // 410" leaves "410" to parse.
            if (text.rfind("Score: ", 0) == 0) return rt::parseNumber(text.substr(7));
        }
        if (auto* box = at.asContainer()) {
            // Depth first in child order; the first result of 0 or more wins, and -1 moves the
            // search on to the next child.
            for (int i = 0; i < box->numChildren(); ++i)
                if (double n = shownScore(*box->getChildAt(i)); n >= 0) return n;
        }
        return -1;
    }
    // Arguments of every matching call are joined into one flat list, in call order. A second
    // unlock with an id would therefore lengthen the list and fail the comparison.
    std::vector<std::string> argsOf(const std::string& call) const {
        std::vector<std::string> out;
        for (const auto& c : google_->calls())
            if (c.name == call)
                for (const auto& v : c.args) out.push_back(v.toString());
        return out;
    }

    TempDir folder_;
    fs::path dir_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
    std::shared_ptr<rt::ScriptedProvider> google_;
    rt::StagePtr stage_;
    std::shared_ptr<SingleAppController> controller_;
    GameWrapper* host_ = nullptr;
};

TEST_F(GameServicePlayTest, APlayedLevelsAchievementAndScoreReachGooglePlayGames) {
    controller_->start();
    // Waits at most 200 steps of 10, or 2000 on the clock. A failed load ends the loop early, and
    // the assertion below then stops the test.
    for (int i = 0; i < 200 && !host_->gameHandedOver() && !host_->loadFailed(); ++i) runtime_->advance(10);
    ASSERT_TRUE(host_->gameHandedOver());
    auto script = levelscript::intoFirstLevel(410);
    levelscript::append(script, levelscript::playLevel(0));
    play(script);

    EXPECT_EQ(google_->count("signIn"), 1) << "the title menu signed in, once";
    EXPECT_EQ(argsOf("unlockAchievement"), std::vector<std::string>{"CgkIlevel0"});
    // The score the next level starts from is the played level's; it goes out the way the game's
    // client submits a score.
    double score = shownScore(*stage_);
    ASSERT_GT(score, 0);
    auto bridge = host_->apiProxy->apiClass->get("wrapperAPI").asObject();
    ASSERT_TRUE(bridge);
    // The game's own id na goes in. The expectation below has CgkIboard and the score only, so the
    // third argument must not be passed on to Google.
    bridge->call("submitScore", {rt::Value("na"), rt::Value(score), rt::Value("")});
    EXPECT_EQ(argsOf("submitScore"), (std::vector<std::string>{"CgkIboard", rt::Value(score).toString()}));
}

}  // namespace
