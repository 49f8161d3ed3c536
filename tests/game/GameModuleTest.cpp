// Loads the real game.mod into a test host, as the wrapper's game host does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "GameFixture.h"
#include "TestRuntime.h"
#include "rt/display/DisplayObjectContainer.h"
#include "rt/display/Stage.h"
#include "rt/module/Loader.h"

namespace {

// Depth-first search of the display tree for an object of that class name.
rt::DisplayObjectPtr findByClass(const rt::DisplayObjectPtr& from, const std::string& name) {
    // Tests the object itself before its children, so the outermost match wins. A null start, or a
    // branch without a match, gives null.
    if (!from) return nullptr;
    if (from->className() == name) return from;
    if (auto container = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(from))
        for (const auto& child : container->children())
            if (auto hit = findByClass(child, name)) return hit;
    return nullptr;
}

class GameModule : public ::testing::Test {
protected:
    // The sink watches log messages from before the module loads, and failedPack stays set once a
    // failure is seen. Since the sink holds this, TearDown removes it before the fixture goes.
    void SetUp() override {
        runtime = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{
            .seed = 3, .applicationDir = APP_DIR});
        stage = rt::Stage::create(600, 1024);
        runtime->setStage(stage);
        sink = rt::addLogSink([this](rt::LogLevel, std::string_view, std::string_view m) {
            if (m.find("failed to load") != std::string_view::npos) failedPack = true;
        });
    }
    // The loader is null if the test stopped before making one. After unloading, the loop runs
    // once more while the stage and the runtime still exist, so work left pending by the unload
    // can finish.
    void TearDown() override {
        rt::removeLogSink(sink);
        if (loader) loader->unload();
        loader.reset();
        runtime->advance(100);
        stage.reset();
        runtime->setStage(nullptr);
        runtime.reset();
    }
    std::unique_ptr<rt::test::TestRuntime> runtime;
    rt::StagePtr stage;
    std::shared_ptr<rt::Loader> loader;
    int sink = 0;
    bool failedPack = false;
};

// Loading and starting are two steps: after the load only the Preloader exists, and Main appears
// once the host has called __containerReady.
TEST_F(GameModule, LoadsWithItsClassesByNameAndStartsWhenTheHostIsReady) {
    loader = std::make_shared<rt::Loader>();
    stage->addChild(loader);
    bool complete = false, failed = false;
    loader->info()->addEventListener(rt::Event::COMPLETE, [&](rt::Event&) { complete = true; });
    for (const char* type : {"ioError", "securityError"})
        loader->info()->addEventListener(type, [&](rt::Event&) { failed = true; });
    loader->load("game.mod");
    runtime->advance(100);
    ASSERT_TRUE(complete);
    ASSERT_FALSE(failed);

    auto domain = loader->applicationDomain();
    ASSERT_TRUE(domain);
    EXPECT_TRUE(domain->getDefinition("Main"));
    auto api = domain->getDefinition("com.brindlecove.zkgameapi.ZKGameAPI");
    ASSERT_TRUE(api);
    ASSERT_TRUE(loader->content());
    EXPECT_EQ(loader->content()->className(), "Preloader");
    EXPECT_FALSE(findByClass(loader->content(), "Main")) << "the configuration waits for the wrapper";
    EXPECT_EQ(api->get("platform").toString(), "willBeSetAfterAPIReadyEvent")
        << "the client was made at start";

    // The host's side of the handshake, by name only.
    std::vector<std::string> commands;
    api->set("platform", "desktop");
    api->set("playerName", "Guest");
    // Setting a field the class does not have throws, so a misspelt name on the host's side shows
    // up at once instead of being dropped.
    EXPECT_THROW(api->set("noSuchField", 1), rt::Error);
    api->get("config").asObject()->set("showQuitButtons", true);
    api->call("__containerReady", {rt::Value::function([&](const rt::Args& a) {
                  commands.push_back(a.at(0).toString() + "@" + a.at(1).toString());
                  return rt::Value();
              })});
    runtime->advance(200);
    EXPECT_NE(std::find(commands.begin(), commands.end(), "zkGameReady@com.brindlecove.larkspurquest"),
              commands.end());
    EXPECT_TRUE(findByClass(loader->content(), "Main")) << "the game has started";
    // The packs are checked only where they are present, so the test also passes in a checkout
    // without the game's assets.
    if (std::filesystem::exists(std::string(APP_DIR) + "/larkspurquest/menuEmbed.mod")) {
        EXPECT_FALSE(failedPack) << "the shipped packs load";
    }
}

}  // namespace
