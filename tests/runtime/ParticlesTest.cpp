/*
 * Drives particle emitters through known spans of time and compares counts, positions, colours and
 * pixels with values that can be worked out by hand. An emitter gets a counter for births,
 * initializers for new particles and actions for each step; a test then moves it by update or
 * runAhead, or starts it and lets the runtime's clock do so. The last two tests attach a renderer,
 * one painting into a bitmap and one keeping a child per particle. The expected counts rest on a
 * particle already ageing in the step of its birth.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TestRuntime.h"
#include "rt/core/Runtime.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Shape.h"
#include "rt/particles/Emitter.h"
#include "rt/particles/Renderer.h"

namespace {

using namespace rt::particles;

class ParticlesTest : public ::testing::Test {
protected:
    // 10 frames a second, so a second is exactly ten steps.
    rt::test::TestRuntime runtime{{.seed = 3, .frameRate = 10}};

    static std::shared_ptr<rt::DisplayObject> square(double side) {
        auto shape = std::make_shared<rt::Shape>();
        shape->graphics().beginFill(0xFFFFFF);
        // Centred on the origin, so a particle's position is the middle of its square.
        shape->graphics().drawRect(-side / 2, -side / 2, side, side);
        shape->graphics().endFill();
        return shape;
    }
    /// Births at `rate` per second, each living `life` seconds and standing still.
    std::shared_ptr<Emitter> steady(double rate, double life) {
        auto emitter = std::make_shared<Emitter>();
        emitter->setCounter(std::make_unique<Steady>(rate));
        // Both ends of the range are equal, so the lifetime is not random.
        emitter->addInitializer(std::make_shared<Lifetime>(life, life));
        emitter->addAction(std::make_shared<Age>());
        return emitter;
    }
};

TEST_F(ParticlesTest, ZonesGiveOnlyPointsTheyContain) {
    struct Case {
        const char* name;
        std::shared_ptr<Zone> zone;
        rt::Point outside;
    } cases[] = {
        {"line", std::make_shared<LineZone>(rt::Point{-5, -5}, rt::Point{655, -5}), {10, -4}},
        {"rectangle", std::make_shared<RectangleZone>(-10, -10, 670, 470), {671, 0}},
        {"disc", std::make_shared<DiscZone>(rt::Point{1, 2}, 3), {4.5, 2}},
        {"ring sector", std::make_shared<DiscSectorZone>(rt::Point{0, 0}, 40, 30, -4 * M_PI / 7, -3 * M_PI / 7),
         {0, 35}},
        {"upper half ring", std::make_shared<DiscSectorZone>(rt::Point{0, 0}, 30, 10, -M_PI, 0), {0, 20}},
    };
    // An outside point may miss in one respect only: (4.5, 2) is 3.5 from the centre of a disc of
    // radius 3, and (0, 35) has the right distance for the ring sector but lies in the opposite
    // direction.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 200; ++i) {
            rt::Point p = c.zone->getLocation(runtime.random());
            ASSERT_TRUE(c.zone->contains(p.x, p.y)) << p.x << "," << p.y;
        }
        EXPECT_FALSE(c.zone->contains(c.outside.x, c.outside.y));
    }
}

TEST_F(ParticlesTest, AStartedEmitterFollowsTheClockAndStopsWhenTold) {
    auto emitter = steady(10, 1.5);
    struct Step {
        double untilMs;
        // At 1500 ms fifteen have been born and the first has lived fifteen steps of 0.1 s, its
        // whole life, so fourteen are left; from then on each step adds one and loses one.
        size_t alive;
    } steps[] = {{100, 1}, {1000, 10}, {1500, 14}, {3000, 14}};  // a birth's own step counts as lived
    emitter->start();
    for (const auto& s : steps) {
        // advance takes a span, so the absolute time is turned into the part still to go.
        runtime.advance(s.untilMs - runtime.now());
        EXPECT_EQ(emitter->particles().size(), s.alive) << "at " << s.untilMs << " ms";
    }
    emitter->stop();
    runtime.advance(1000);
    EXPECT_EQ(emitter->particles().size(), 14u) << "a stopped emitter stands still";
    emitter->start();
    // One more step brings a birth and a death, so the count holds.
    runtime.advance(100);
    EXPECT_EQ(emitter->particles().size(), 14u) << "a restart does not count the stopped time";
}

TEST_F(ParticlesTest, ChangesFollowTheEnergyFromBirthToDeath) {
    auto emitter = steady(0, 2);
    emitter->addAction(std::make_shared<ScaleImage>(1, 15));
    emitter->addAction(std::make_shared<ColorChange>(0xFFFFCC00, 0x00CC0000));
    emitter->addAction(std::make_shared<Accelerate>(0, -30));
    emitter->addAction(std::make_shared<LinearDrag>(1));
    emitter->addAction(std::make_shared<Move>());
    emitter->setCounter(std::make_unique<Steady>(1));
    emitter->update(1);  // one birth, one second old
    ASSERT_EQ(emitter->particles().size(), 1u);
    const Particle& p = *emitter->particles()[0];
    // One second of a two-second life leaves 0.5, and the rest follows: scale is 15 + (1 - 15) *
    // 0.5 = 8, red halfway from FF to CC is 229.5, rounded to E6, and green halfway from CC to 00
    // is 66.
    EXPECT_DOUBLE_EQ(p.energy, 0.5);
    EXPECT_DOUBLE_EQ(p.scale, 8);
    EXPECT_NEAR(p.alpha, 0.5, 1.0 / 255);
    EXPECT_EQ(p.color, 0xE66600u);
    EXPECT_DOUBLE_EQ(p.velY, 0) << "a drag of 1 per second over a whole second stops it";
    // Without a counter nothing is born, so the list can become empty. p must not be used past the
    // next update, which removes its particle.
    emitter->setCounter(nullptr);
    emitter->update(1);
    EXPECT_TRUE(emitter->particles().empty()) << "dead at the end of its lifetime";
}

TEST_F(ParticlesTest, RunningAheadSimulatesTheTimeInSteps) {
    auto emitter = steady(30, 100);
    emitter->addInitializer(std::make_shared<Velocity>(std::make_shared<PointZone>(rt::Point{0, 65})));
    emitter->addAction(std::make_shared<Move>());
    // Two seconds at 30 steps a second are 60 steps with one birth each, and a life of 100 s lets
    // none die. The first one moves in all of them: 60 * 65 / 30 = 130.
    emitter->runAhead(2, 30);
    ASSERT_EQ(emitter->particles().size(), 60u);
    EXPECT_NEAR(emitter->particles().front()->y, 130, 1e-6) << "the first born has fallen two seconds";
}

TEST_F(ParticlesTest, TheCanvasRendererDrawsOnlyInsideItsCanvasAndClearsEachStep) {
    auto renderer = BitmapRenderer::create({0, 0, 40, 40});
    auto emitter = std::make_shared<Emitter>();
    emitter->setCounter(std::make_unique<Steady>(2));
    emitter->addInitializer(std::make_shared<SharedImage>(square(10)));
    emitter->addInitializer(std::make_shared<Velocity>(std::make_shared<PointZone>(rt::Point{20, 0})));
    emitter->addInitializer(std::make_shared<ColorInit>(0xFFFF0000));
    emitter->addAction(std::make_shared<Move>());
    emitter->setX(10);
    emitter->setY(20);
    renderer->addEmitter(emitter);
    emitter->update(0.5);  // one particle, moved to (20, 20)
    EXPECT_EQ(renderer->bitmapData()->getPixel32(20, 20), 0u) << "painted when drawn, not on each step";
    renderer->paint();
    // Held across both paints, so it relies on the renderer keeping the same bitmap.
    const auto& canvas = *renderer->bitmapData();
    EXPECT_EQ(canvas.width(), 40);
    EXPECT_EQ(canvas.getPixel32(20, 20), 0xFFFF0000u) << "white tinted by the particle's red";
    // The square is 10 wide around x = 20, so it covers 15 to 25 and leaves the emitter's own
    // place at 10 clear.
    EXPECT_EQ(canvas.getPixel32(10, 20), 0u);
    emitter->setCounter(nullptr);
    emitter->update(1);  // now at (40, 20): half of it off the canvas
    renderer->paint();
    EXPECT_EQ(canvas.getPixel32(20, 20), 0u) << "the last step's drawing is gone";
    // The square now spans 35 to 45 and the canvas ends at 40, so 38 is in the half that shows.
    EXPECT_EQ(canvas.getPixel32(38, 20), 0xFFFF0000u);
}

TEST_F(ParticlesTest, TheDisplayRendererShowsOneChildPerLiveParticle) {
    auto renderer = DisplayObjectRenderer::create();
    auto emitter = steady(10, 0.5);
    emitter->addInitializer(std::make_shared<ImageClass>([] { return square(2); }));
    emitter->addInitializer(std::make_shared<ScaleImageInit>(2, 2));
    renderer->addEmitter(emitter);
    emitter->start();
    runtime.advance(300);
    EXPECT_EQ(renderer->numChildren(), 3);
    EXPECT_EQ(renderer->getChildAt(0)->scaleX(), 2);
    // By 1300 ms thirteen have been born; a life is five steps, the birth step among them, so the
    // one born five steps ago has just died and four remain.
    runtime.advance(1000);
    EXPECT_EQ(renderer->numChildren(), 4) << "the dead are taken off";
    // Drops the test's own pointer. The children already shown stay, as no emitter is left to step
    // them.
    emitter.reset();
    runtime.advance(100);
    EXPECT_EQ(renderer->numChildren(), 4) << "a renderer does not keep its emitter alive";
}

}  // namespace
