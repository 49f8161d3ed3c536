// Frame cost of each screen transition against one full redraw of a screen-sized picture.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Renderer.h"
#include "rt/display/Stage.h"
#include "transitions/TransitionManager.h"

namespace {

constexpr int kWidth = 600, kHeight = 1024;

// A striped test picture: bands 32 pixels high start every 64, which makes 16 over 1024 rows.
// Their colour is the base with one bit of each channel flipped, so 0x3060A0 gets bands of
// 0x7020E0. The fill and the bands are both opaque.
std::shared_ptr<rt::BitmapData> screen(uint32_t base) {
    auto pic = std::make_shared<rt::BitmapData>(kWidth, kHeight, true, 0xFF000000 | base);
    for (int y = 0; y < kHeight; y += 64)
        pic->fillRect({0, static_cast<double>(y), kWidth, 32}, 0xFF000000 | (base ^ 0x404040));
    return pic;
}

// The destructor body runs before the members are destroyed, so the runtime lets go of the stage
// while both still exist. Being declared first, the runtime also goes last.
struct Scene {
    rt::Runtime runtime{
        rt::Runtime::Options{.manualClock = true, .stageWidth = kWidth, .stageHeight = kHeight}};
    rt::StagePtr stage = rt::Stage::create(kWidth, kHeight);
    rt::BitmapData frame{kWidth, kHeight, false, 0};
    rt::Renderer renderer;
    Scene() { runtime.setStage(stage); }
    ~Scene() { runtime.setStage(nullptr); }
};

void BM_FullRedrawOfOneScreen(benchmark::State& state) {
    Scene s;
    s.stage->addChild(std::make_shared<rt::Bitmap>(screen(0x3060A0)));
    for (auto _ : state) {
        // Nothing on the stage changes between passes, so the redraw has to be asked for by hand.
        s.stage->setNeedsRedraw(true);
        benchmark::DoNotOptimize(s.renderer.render(*s.stage, s.frame));
    }
}
BENCHMARK(BM_FullRedrawOfOneScreen)->Unit(benchmark::kMillisecond);

void BM_TransitionFrame(benchmark::State& state, const std::string& name) {
    Scene s;
    auto layer = wrenfold::transitions::TransitionManager::create(0, 0, kWidth, kHeight);
    s.stage->addChild(layer);
    auto before = screen(0x3060A0), after = screen(0xA06030);
    layer->currentTransition = name;
    for (auto _ : state) {
        // A finished transition is started again, always from the first picture to the second, so
        // the loop can run for however many passes the library picks. The cost of starting falls
        // inside the timed frames.
        if (!layer->isRunning()) layer->doTransition(before, after);
        // Time moves by one frame of 33.3 ms before the drawing, so each render shows a new step.
        s.runtime.advance(1000.0 / 30);
        benchmark::DoNotOptimize(s.renderer.render(*s.stage, s.frame));
    }
}
BENCHMARK_CAPTURE(BM_TransitionFrame, crossFade, std::string("crossFade"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransitionFrame, fadeToBlack, std::string("fadeToBlack"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransitionFrame, slideLeftSplit, std::string("slideLeftSplit"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransitionFrame, flipPlane, std::string("flipPlane"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransitionFrame, pageTurn, std::string("pageTurn"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransitionFrame, pageTurnV, std::string("pageTurnV"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransitionFrame, ripple, std::string("ripple"))->Unit(benchmark::kMillisecond);

}  // namespace
