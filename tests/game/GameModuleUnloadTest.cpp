// Unloading the real game.mod leaves nothing of it alive: no picture, sound, timer or listener,
// and loading it again starts as the first load did.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "GameFixture.h"
#include "TestRuntime.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/DisplayObjectContainer.h"
#include "rt/display/Stage.h"
#include "rt/module/Loader.h"
#include "rt/net/URLLoader.h"
#include "rt/sound/SoundMixer.h"

namespace {

// Keeps weak pointers, so that the list itself does not hold the pictures alive. A picture used by
// two bitmaps is listed twice, which does no harm to the check. A null start adds nothing.
void collectPictures(const rt::DisplayObjectPtr& from, std::vector<std::weak_ptr<rt::BitmapData>>& out) {
    if (auto bitmap = std::dynamic_pointer_cast<rt::Bitmap>(from); bitmap && bitmap->bitmapData())
        out.push_back(bitmap->bitmapData());
    if (auto container = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(from))
        for (const auto& child : container->children()) collectPictures(child, out);
}

class GameModuleUnload : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Ends the base's runtime before the new one is constructed, so that two never exist at
        // once. A new one is needed because the base's application folder is the test's own, where
        // there is no game.mod.
        runtime_.reset();
        runtime_ = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{
            .seed = 3, .storageDir = storage_, .applicationDir = APP_DIR});
        rt::SoundMixer::select(rt::SoundMixer::Kind::Silent);
        stage = rt::Stage::create(600, 1024);
        runtime_->setStage(stage);
    }
    // Sounds stop and the module unloads while the stage and runtime are still there. The base
    // then drops the runtime.
    void TearDown() override {
        rt::SoundMixer::stopAll();
        if (loader) loader->unload();
        loader.reset();
        runtime_->advance(100);
        stage.reset();
        runtime_->setStage(nullptr);
        GameFixture::TearDown();
    }

    // Loads game.mod and plays the host's side of the handshake until the title menu shows.
    void startToTheTitleMenu() {
        loader = std::make_shared<rt::Loader>();
        stage->addChild(loader);
        loader->load("game.mod");
        runtime_->advance(100);
        ASSERT_TRUE(loader->content()) << "game.mod loaded";
        api = loader->applicationDomain()->getDefinition("com.brindlecove.zkgameapi.ZKGameAPI");
        ASSERT_TRUE(api);
        // In the second load this shows that the "desktop" set by the first one is gone with the
        // old module.
        EXPECT_EQ(api->get("platform").toString(), "willBeSetAfterAPIReadyEvent") << "a fresh client";
        // Without this, a second start would find the first one's "main_menu" and return before
        // the new game is ready.
        states.clear();
        api->set("platform", "desktop");
        auto host = rt::DynamicObject::make();
        // States can come in through this object or as arguments of the __containerReady callback
        // below. Both go into one list, so it does not matter which way the title menu is
        // reported.
        host->set("reportGameState", rt::Value::function([this](const rt::Args& a) {
                      states.push_back(a.empty() ? std::string() : a[0].toString());
                      return rt::Value();
                  }));
        api->set("wrapperAPI", rt::Value(host));
        api->call("__containerReady", {rt::Value::function([this](const rt::Args& a) {
                      for (const auto& v : a) states.push_back(v.toString());
                      return rt::Value();
                  })});
        // Waits for loads and moves the manual clock in turn, for at most 600 rounds or 12000 on
        // that clock. If the menu has not come by then, the check below fails instead of the test
        // hanging.
        for (int i = 0; i < 600 && !atTitleMenu(); ++i) {
            rt::URLLoader::waitForNetwork(5);
            runtime_->advance(20);
        }
        ASSERT_TRUE(atTitleMenu()) << "the game reports its title menu";
    }
    bool atTitleMenu() const { return std::find(states.begin(), states.end(), "main_menu") != states.end(); }

    rt::StagePtr stage;
    std::shared_ptr<rt::Loader> loader;
    rt::ClassPtr api;
    std::vector<std::string> states;
};

TEST_F(GameModuleUnload, AnUnloadedGameLeavesNothingAliveAndALoadAgainStartsClean) {
    // The counts are taken before the load and compared for equality afterwards, since the runtime
    // may have timers and listeners of its own; zero would be the wrong target.
    const size_t timersBefore = runtime_->timerCount();
    // The stage events the game listens to ("activate" and "deactivate" also have the runtime's mixer).
    const std::vector<std::string> stageTypes = {"resize", "fullScreen", "keyDown", "mouseMove"};
    std::map<std::string, size_t> stageListenersBefore;
    for (const auto& type : stageTypes) stageListenersBefore[type] = stage->listenerCount(type);

    startToTheTitleMenu();
    std::vector<std::weak_ptr<rt::BitmapData>> pictures;
    collectPictures(loader->content(), pictures);
    ASSERT_FALSE(pictures.empty()) << "the title menu shows pictures";
    // Weak for the same reason as the pictures: a strong pointer would keep the object from
    // expiring.
    std::weak_ptr<rt::DisplayObject> document = loader->content();
    // Makes sure there is something to clean up. If the running game had added neither timers nor
    // listeners, the equal counts after unloading would prove nothing.
    EXPECT_GT(runtime_->timerCount() + stage->listenerCount("resize"),
              timersBefore + stageListenersBefore["resize"])
        << "the running game has timers and stage listeners to leave behind";

    loader->unload();
    // The test's own hold on a class of the module has to go too, before the loop runs and the
    // checks look for anything still alive.
    api.reset();
    runtime_->advance(100);

    EXPECT_TRUE(document.expired()) << "the document class's object";
    EXPECT_TRUE(std::all_of(pictures.begin(), pictures.end(), [](const auto& p) { return p.expired(); }))
        << "the asset library and the menus let their pictures go";
    EXPECT_EQ(rt::SoundMixer::activeChannels(), 0) << "no sound of the module plays";
    EXPECT_EQ(runtime_->timerCount(), timersBefore) << "no timer of the module is left";
    for (const auto& type : stageTypes)
        EXPECT_EQ(stage->listenerCount(type), stageListenersBefore[type]) << "stage listener for " << type;

    startToTheTitleMenu();
    // The list was cleared at the start of this load, so a second entry would mean the title menu
    // was reported twice in it.
    EXPECT_EQ(std::count(states.begin(), states.end(), "main_menu"), 1)
        << "one title menu, as at the first load";
}

}  // namespace
