// The built packs read back through the runtime's own loader, as the game will read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "TempDir.h"
#include "TestRuntime.h"
#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Stage.h"
#include "rt/module/ContentPack.h"
#include "rt/module/Loader.h"
#include "rt/sound/Sound.h"

namespace {

// Gives each test a fresh runtime on the built application folder, with a stage set as a running
// game would have it, and a helper that turns a module into its names and classes.
class ShippedPacks : public ::testing::Test {
protected:
    void SetUp() override {
        runtime_ = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{
            .storageDir = storage_.path().string(), .applicationDir = APP_DIR});
        stage_ = rt::Stage::create(600, 1024);
        runtime_->setStage(stage_);
    }
    // The fixture lets go of its stage while the runtime still exists, then ends the runtime.
    void TearDown() override {
        stage_.reset();
        runtime_.reset();
    }

    // Two parallel lists: names[i] belongs to classes[i], and the tests rely on that when they
    // look up by index.
    struct Pack {
        std::vector<std::string> names;
        std::vector<rt::ClassPtr> classes;
    };

    // Loads a module and copies its two asset arrays. It uses EXPECT, since a gtest ASSERT cannot
    // stand in a function that returns a value. Without content the pack comes back empty, and the
    // size check that opens each test then stops it.
    Pack load(const std::string& module) {
        Pack pack;
        const std::string path = "larkspurquest/" + module;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(APP_DIR) / path)) << path << " not built";
        auto loader = std::make_shared<rt::Loader>();
        bool done = false;
        auto key = loader->info()->addEventListener("complete", [&](rt::Event&) { done = true; });
        loader->load(path);
        // Completion arrives through the runtime's steps, so they are driven here by hand, without
        // moving the clock; the limit of 20 makes a load that never completes fail instead of
        // hang.
        for (int i = 0; i < 20 && !done; ++i) runtime_->advance(0);
        // The listener holds a reference to the local flag, so it must be gone before this
        // function returns.
        loader->info()->removeEventListener("complete", key);
        EXPECT_TRUE(done) << path << " did not load";
        auto content = loader->content();
        if (!content) return pack;
        for (auto& n : *content->get("assetNameArray").asList()) pack.names.push_back(n.toString());
        for (auto& c : *content->get("assetDataArray").asList())
            pack.classes.push_back(c.as<rt::ClassObject>());
        return pack;
    }

    // Constructs a new instance on each call; gives null when the class does not make a bitmap,
    // which callers check before use.
    static std::shared_ptr<rt::BitmapData> picture(const rt::ClassPtr& cls) {
        auto bitmap = std::dynamic_pointer_cast<rt::Bitmap>(cls->construct());
        return bitmap ? bitmap->bitmapData() : nullptr;
    }

    // Declared first, so destroyed last: the runtime's storage folder outlives the runtime.
    TempDir storage_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
    std::shared_ptr<rt::Stage> stage_;
};

}  // namespace

TEST_F(ShippedPacks, SceneZeroDecodesEveryPicture) {
    const Pack pack = load("0.mod");
    ASSERT_EQ(pack.names.size(), 41u);
    ASSERT_EQ(pack.classes.size(), 41u);
    EXPECT_EQ(pack.names[0], "images/scenes/0/Background_back.png");
    EXPECT_NE(std::find(pack.names.begin(), pack.names.end(), "images/scenes/0/Banana.png"),
              pack.names.end());
    auto background = picture(pack.classes[0]);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->width(), 600);
    EXPECT_EQ(background->height(), 820);
    // Starts at 1 because entry 0 is the background, checked above for its full size.
    for (size_t i = 1; i < pack.classes.size(); ++i) {
        SCOPED_TRACE(pack.names[i]);
        auto p = picture(pack.classes[i]);
        ASSERT_TRUE(p);
        // Every object and piece shows something across its middle row.
        EXPECT_GT(p->width(), 10);
        bool solid = false;
        // The top byte of the pixel is its alpha; one pixel above 128 in the row is enough, so an
        // empty or nearly clear picture fails.
        for (int x = 0; x < p->width(); ++x) solid = solid || (p->getPixel32(x, p->height() / 2) >> 24) > 128;
        EXPECT_TRUE(solid);
    }
}

TEST_F(ShippedPacks, MenuPairsShareOneClassAndEachNameGetsItsOwnPicture) {
    const Pack pack = load("menuEmbed.mod");
    ASSERT_EQ(pack.names.size(), 44u);
    ASSERT_EQ(pack.names[9], "images/menu/win.jpg");
    ASSERT_EQ(pack.names[10], "images/menu/lose.jpg");
    EXPECT_EQ(pack.classes[9], pack.classes[10]);
    EXPECT_EQ(pack.classes[6], pack.classes[7]);
    // Neighbours outside a pair must differ, or a pack with one class for everything would pass
    // the two checks above.
    EXPECT_NE(pack.classes[5], pack.classes[6]);
    auto win = picture(pack.classes[9]);
    auto lose = picture(pack.classes[10]);
    ASSERT_TRUE(win && lose);
    // Two constructions of the shared class must give separate bitmap data with the same pixels,
    // so the pointers differ while the sampled colour agrees.
    EXPECT_NE(win, lose);
    EXPECT_EQ(win->getPixel32(300, 500), lose->getPixel32(300, 500));
    EXPECT_EQ(pack.names[43], "images/thumbs/32.jpg");
    auto thumb = picture(pack.classes[11]);
    ASSERT_TRUE(thumb);
    EXPECT_LT(thumb->width(), 600);
}

TEST_F(ShippedPacks, SoundsDecodeAndTheMusicLoopIsLong) {
    const Pack pack = load("audioEmbed.mod");
    ASSERT_EQ(pack.names.size(), 17u);
    for (size_t i = 0; i < pack.classes.size(); ++i) {
        SCOPED_TRACE(pack.names[i]);
        // The cast gives null when the class makes something other than a sound, and the assertion
        // then stops the test before the length is read.
        auto sound = std::dynamic_pointer_cast<rt::Sound>(pack.classes[i]->construct());
        ASSERT_TRUE(sound);
        EXPECT_GT(sound->length(), 0);
        if (pack.names[i] == "music") {
            EXPECT_GE(sound->length(), 30000);
        }
    }
}
