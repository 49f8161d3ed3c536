// The water effect: a still map leaves its source alone, drops make waves that move its pixels,
// `present` takes the distortion away, and a source too small for the grid stays as it is.
#include <gtest/gtest.h>

#include <vector>

#include "TestRuntime.h"
#include "graphics/Rippler.h"
#include "rt/core/Event.h"
#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/display/Renderer.h"
#include "rt/display/Stage.h"

namespace {

using wrenfold::graphics::Rippler;

class Water : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{.frameRate = 1000});
        stage = rt::Stage::create(64, 64);
        runtime->setStage(stage);
        runtime->advance(0);  // the frame at 0 ms: from here on every step() is one frame
        // Vertical stripes, 4 px wide: any sideways move of a pixel shows.
        picture = std::make_shared<rt::BitmapData>(64, 64, false, 0xFF000000);
        for (int x = 0; x < 64; x += 8) picture->fillRect({static_cast<double>(x), 0, 4, 64}, 0xFFFFFFFF);
        source = std::make_shared<rt::Bitmap>(picture);
        stage->addChild(source);
    }
    void TearDown() override {
        stage.reset();
        runtime->setStage(nullptr);
        runtime.reset();
    }
    void step() { runtime->advance(1); }
    /// Pixels of the drawn frame that differ from the undistorted picture.
    int movedPixels() {
        renderer.render(*stage, frame);
        int moved = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) moved += frame.getPixel32(x, y) != picture->getPixel32(x, y);
        return moved;
    }
    static bool mapIsStill(const rt::BitmapData& map) {
        for (int y = 0; y < map.height(); ++y)
            for (int x = 0; x < map.width(); ++x)
                if ((map.getPixel(x, y) & 0xFF) != 128) return false;
        return true;
    }

    std::unique_ptr<rt::test::TestRuntime> runtime;
    std::shared_ptr<rt::Stage> stage;
    std::shared_ptr<rt::BitmapData> picture;
    std::shared_ptr<rt::Bitmap> source;
    rt::Renderer renderer;
    rt::BitmapData frame{1, 1};
};

TEST_F(Water, AStillMapLeavesTheSourceInPlace) {
    auto water = Rippler::create(source, 50, 4);
    auto map = water->getRippleImage();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->width(), 64);
    EXPECT_EQ(map->getPixel32(10, 10), 0xFF7F7F7Fu);
    step();
    EXPECT_TRUE(mapIsStill(*map));
    EXPECT_EQ(movedPixels(), 0);
}

TEST_F(Water, ADropMakesWavesThatMoveThePixels) {
    auto water = Rippler::create(source, 50, 4);
    step();
    water->drawRipple(32, 32, 16, 1);
    for (int i = 0; i < 4; ++i) step();
    EXPECT_FALSE(mapIsStill(*water->getRippleImage()));
    EXPECT_GT(movedPixels(), 0);
}

TEST_F(Water, DropIntensityFollowsItsAlpha) {
    struct Case {
        double alpha;
        uint32_t mapBlue;  // 128 + the spread of a uniform square: twice its intensity
    };
    for (const auto& c :
         std::vector<Case>{{1, 255}, {0.5, 128 + 2 * 63}, {0.25, 128 + 2 * 15}, {0.1, 128 + 2 * 2}}) {
        auto water = Rippler::create(source, 50, 1);
        step();  // the first step takes buffer 1 as the older wave; the drop goes in after it
        water->drawRipple(32, 32, 9, c.alpha);
        step();
        EXPECT_EQ(water->getRippleImage()->getPixel(32, 32) & 0xFF, c.mapBlue) << "alpha " << c.alpha;
        water->destroy();
    }
}

TEST_F(Water, PresentZeroTakesTheDistortionAwayFromTheNextStep) {
    auto water = Rippler::create(source, 50, 4);
    step();
    water->drawRipple(32, 32, 16, 1);
    step();
    step();
    ASSERT_GT(movedPixels(), 0);
    water->present(0);
    step();
    EXPECT_TRUE(mapIsStill(*water->getRippleImage()));
    EXPECT_EQ(movedPixels(), 0);
}

TEST_F(Water, ASourceSmallerThanTheGridStaysAsItIs) {
    auto small = std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(10, 10, false, 0xFF336699));
    for (const auto& target : {small, std::make_shared<rt::Bitmap>()}) {
        auto water = Rippler::create(target, 50, 16);
        EXPECT_FALSE(water->active());
        EXPECT_TRUE(target->filters().empty());
        water->drawRipple(5, 5, 50, 1);
        water->present(0.5);
        step();
        water->destroy();
    }
}

// The map is scaled up by the rippler's own sampling where Cairo's drawing of it can be read off;
// every pixel must be Cairo's, for sources whose grid divides them and those it does not.
TEST_F(Water, OwnScalingGivesCairosMap) {
    struct Case {
        int width, height;
        double scale;
    };
    for (const auto& c :
         std::vector<Case>{{600, 1024, 16}, {64, 64, 4}, {101, 37, 5}, {64, 48, 1}, {333, 250, 7.5}})
        for (bool wide : {true, false}) {
            Rippler::useWideLoops(wide);
            auto shape = std::make_shared<rt::BitmapData>(c.width, c.height, false, 0xFF204060);
            auto mine = std::make_shared<rt::Bitmap>(shape), theirs = std::make_shared<rt::Bitmap>(shape);
            stage->addChild(mine);
            stage->addChild(theirs);
            auto own = Rippler::create(mine, 50, c.scale);
            Rippler::scaleThroughCairo(true);
            auto cairo = Rippler::create(theirs, 50, c.scale);
            Rippler::scaleThroughCairo(false);
            EXPECT_FALSE(own->scaledByCairo());
            ASSERT_TRUE(cairo->scaledByCairo());
            step();
            for (auto* water : {own.get(), cairo.get()}) {
                water->drawRipple(c.width / 3, c.height / 2, 30, 1);
                water->drawRipple(c.width - 5, 3, 20, 0.6);  // reaching over the grid's corner
            }
            int differing = 0;
            for (int frame = 0; frame < 8; ++frame) {
                if (frame == 5)
                    for (auto* water : {own.get(), cairo.get()}) water->present(0.37);
                step();
                const auto &a = *own->getRippleImage(), &b = *cairo->getRippleImage();
                for (int y = 0; y < c.height; ++y)
                    for (int x = 0; x < c.width; ++x) differing += a.getPixel32(x, y) != b.getPixel32(x, y);
            }
            EXPECT_EQ(differing, 0) << c.width << "x" << c.height << " at scale " << c.scale
                                    << (wide ? ", eight at a time" : ", four at a time");
            own->destroy(), cairo->destroy();
            stage->removeChild(mine);
            stage->removeChild(theirs);
        }
    Rippler::useWideLoops(true);
}

TEST_F(Water, DestroyStopsTheSteps) {
    auto water = Rippler::create(source, 50, 4);
    EXPECT_TRUE(source->hasEventListener(rt::Event::ENTER_FRAME));
    water->destroy();
    EXPECT_FALSE(source->hasEventListener(rt::Event::ENTER_FRAME));
    EXPECT_FALSE(water->getRippleImage());
    water->drawRipple(32, 32, 16, 1);
    step();
    water.reset();
    step();
}

}  // namespace
