// Frame cost of particle effects at their steady counts: a snowfall of display objects drawn with
// the stage, and flames stamped into a canvas.
#include <benchmark/benchmark.h>

#include <cmath>

#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Renderer.h"
#include "rt/display/Stage.h"
#include "rt/particles/Emitter.h"
#include "rt/particles/Renderer.h"

namespace {

using namespace rt::particles;

constexpr int kWidth = 600, kHeight = 1024;

// With bitmaps set, each flake is a Bitmap of its own over one shared 5 by 5 picture, which the
// lambda keeps alive by holding its pointer. Otherwise each flake gets its own radial dot.
std::shared_ptr<Emitter> snow(bool bitmaps) {
    auto e = std::make_shared<Emitter>();
    e->setCounter(std::make_unique<Steady>(150));
    auto dot = std::make_shared<rt::BitmapData>(5, 5, true, 0x80FFFFFF);
    if (bitmaps)
        e->addInitializer(std::make_shared<ImageClass>([dot] { return std::make_shared<rt::Bitmap>(dot); }));
    else
        e->addInitializer(std::make_shared<ImageClass>([] { return makeRadialDot(2); }));
    e->addInitializer(std::make_shared<Position>(std::make_shared<LineZone>(rt::Point{-5, -5}, rt::Point{655, -5})));
    e->addInitializer(std::make_shared<Velocity>(std::make_shared<PointZone>(rt::Point{0, 65})));
    e->addInitializer(std::make_shared<ScaleImageInit>(0.75, 2));
    e->addAction(std::make_shared<Move>());
    e->addAction(std::make_shared<RandomDrift>(20, 20));
    // The rectangle reaches past the start line on every side (-10 to 670 against -5 to 655, and a
    // top of -10 against -5), so flakes begin inside it and end once they leave.
    e->addAction(std::make_shared<DeathZone>(std::make_shared<RectangleZone>(-10, -10, 670, 470), true));
    return e;
}

// The emitter carries the fire's position, so the zone for the velocities can stay centred on 0,
// 0. With y growing downward, the angles from -pi to 0 all point up, and the negative acceleration
// pulls the same way.
std::shared_ptr<Emitter> flames(double x, double y) {
    auto e = std::make_shared<Emitter>();
    e->setCounter(std::make_unique<Steady>(60));
    e->addInitializer(std::make_shared<Lifetime>(2, 3));
    e->addInitializer(std::make_shared<Velocity>(std::make_shared<DiscSectorZone>(rt::Point{0, 0}, 30, 10, -M_PI, 0)));
    e->addInitializer(std::make_shared<SharedImage>(makeRadialDot(6)));
    e->addAction(std::make_shared<Age>());
    e->addAction(std::make_shared<Move>());
    e->addAction(std::make_shared<Accelerate>(0, -30));
    // The end colour has zero alpha, so a flame fades out while it turns from yellow to red.
    e->addAction(std::make_shared<ColorChange>(0xFFFFCC00, 0x00CC0000));
    e->addAction(std::make_shared<RotateToDirection>());
    e->setX(x);
    e->setY(y);
    return e;
}

void BM_SnowfallFrame(benchmark::State& state) {
    rt::Runtime runtime{rt::Runtime::Options{.manualClock = true}};
    auto stage = rt::Stage::create(kWidth, kHeight);
    auto renderer = DisplayObjectRenderer::create();
    stage->addChild(renderer);
    // The benchmark argument picks the kind of flake: 0 for radial dots, 1 for bitmaps.
    auto emitter = snow(state.range(0) == 1);
    renderer->addEmitter(emitter);
    // Running ahead outside the timed loop lets the snow build up first. Without it the early
    // frames would draw an almost empty sky and pull the average down.
    emitter->runAhead(10);
    rt::BitmapData frame(kWidth, kHeight, false, 0);
    rt::Renderer drawing;
    for (auto _ : state) {
        emitter->update(1.0 / 30);
        benchmark::DoNotOptimize(drawing.render(*stage, frame));
    }
    // Read after the loop, this is the count at the last frame, reported so that the time can be
    // judged against the number of flakes.
    state.counters["particles"] = static_cast<double>(emitter->particles().size());
}
BENCHMARK(BM_SnowfallFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The snow as the menu item draws it: one shared dot stamped into a canvas of the snow's area.
void BM_SnowfallCanvasFrame(benchmark::State& state) {
    rt::Runtime runtime{rt::Runtime::Options{.manualClock = true}};
    // This rectangle is given by width and height: -10 + 680 is 670 and -10 + 480 is 470, the same
    // edges as the DeathZone below. Change the two together.
    auto canvas = BitmapRenderer::create({-10, -10, 680, 480});
    auto emitter = std::make_shared<Emitter>();
    emitter->setCounter(std::make_unique<Steady>(150));
    emitter->addInitializer(std::make_shared<SharedImage>(makeRadialDot(2)));
    emitter->addInitializer(
        std::make_shared<Position>(std::make_shared<LineZone>(rt::Point{-5, -5}, rt::Point{655, -5})));
    emitter->addInitializer(std::make_shared<Velocity>(std::make_shared<PointZone>(rt::Point{0, 65})));
    emitter->addInitializer(std::make_shared<ScaleImageInit>(0.75, 2));
    emitter->addAction(std::make_shared<Move>());
    emitter->addAction(std::make_shared<DeathZone>(std::make_shared<RectangleZone>(-10, -10, 670, 470), true));
    canvas->addEmitter(emitter);
    // A fall from -5 to 470 at a speed of 65 takes about 7.3, so running ahead by 10 covers a
    // whole fall and the first flakes have already left.
    emitter->runAhead(10);
    for (auto _ : state) {
        emitter->update(1.0 / 30);
        // The canvas is painted directly, with no stage or display renderer, so the time covers
        // only the particle step and the stamping.
        canvas->paint();
    }
    state.counters["particles"] = static_cast<double>(emitter->particles().size());
}
BENCHMARK(BM_SnowfallCanvasFrame)->Unit(benchmark::kMillisecond);

void BM_FourFiresCanvasFrame(benchmark::State& state) {
    rt::Runtime runtime{rt::Runtime::Options{.manualClock = true}};
    auto canvas = BitmapRenderer::create({0, 0, 400, 400});
    std::vector<std::shared_ptr<Emitter>> fires;
    for (double x : {243.0, 268.0, 291.0, 312.0}) {
        fires.push_back(flames(x, 294));
        canvas->addEmitter(fires.back());
        // Three is the longest lifetime flames() hands out, so each fire has begun to lose
        // particles as well as gain them before timing starts.
        fires.back()->runAhead(3);
    }
    for (auto _ : state) {
        // All four fires step before the single paint, so one pass is one complete frame of the
        // shared canvas.
        for (auto& f : fires) f->update(1.0 / 30);
        canvas->paint();
    }
    size_t n = 0;
    for (auto& f : fires) n += f->particles().size();
    state.counters["particles"] = static_cast<double>(n);
}
BENCHMARK(BM_FourFiresCanvasFrame)->Unit(benchmark::kMillisecond);

}  // namespace
