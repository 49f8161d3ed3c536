// Frame cost of the renderer against a plain copy of the same pixels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Renderer.h"
#include "rt/display/Stage.h"

namespace {

constexpr int kWidth = 600, kHeight = 1024, kPictures = 50;

// Alpha falls off evenly from the centre to the inscribed circle. At size 96 the centre is 48, so
// a pixel 24 away has d = 0.5 and alpha 127. This gives the renderer opaque, partial and empty
// pixels to blend.
std::shared_ptr<rt::BitmapData> alphaPicture(int size) {
    auto pic = std::make_shared<rt::BitmapData>(size, size, true, 0);
    double c = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double d = std::hypot(x - c, y - c) / c;
            // The corners lie beyond the circle, where 1 - d is negative. They are set to 0 first
            // because converting a negative double to an unsigned type is undefined.
            uint32_t a = d >= 1 ? 0 : static_cast<uint32_t>((1 - d) * 255);
            pic->setPixel32(x, y, (a << 24) | 0x3080C0);
        }
    return pic;
}

struct Scene {
    rt::StagePtr stage = rt::Stage::create(kWidth, kHeight);
    rt::BitmapData frame{kWidth, kHeight, false, 0};
    rt::Renderer renderer;
    std::vector<std::shared_ptr<rt::Bitmap>> pictures;

    explicit Scene(bool transformed) {
        auto background = std::make_shared<rt::BitmapData>(kWidth, kHeight, false, 0xFF406020);
        stage->addChild(std::make_shared<rt::Bitmap>(background));
        auto pic = alphaPicture(96);
        for (int i = 0; i < kPictures; ++i) {
            auto b = std::make_shared<rt::Bitmap>(pic);
            // The remainders keep an unturned 96 pixel picture wholly on the stage and on whole
            // pixels. Picture 6, for example, lands at 582 % 504 = 78 and 1086 % 928 = 158.
            b->setX((i * 97) % (kWidth - 96));
            b->setY((i * 181) % (kHeight - 96));
            if (transformed) {
                // Angles run from 3 to 346 degrees and none is a multiple of 90, so each picture
                // is truly turned. Scales cycle from 0.8 to 1.2.
                b->setRotation(i * 7.0 + 3);
                b->setScaleX(0.8 + (i % 5) * 0.1);
                b->setScaleY(0.8 + (i % 5) * 0.1);
                b->setSmoothing(true);
            }
            stage->addChild(b);
            pictures.push_back(b);
        }
        // One frame is drawn here, outside any timing, so first-time work is not measured.
        // BM_FrameNothingChanged relies on it to start with nothing left to draw.
        renderer.render(*stage, frame);
    }
};

void BM_FrameWholePixelPictures(benchmark::State& state) {
    Scene s(false);
    for (auto _ : state) {
        s.stage->setNeedsRedraw(true);
        benchmark::DoNotOptimize(s.renderer.render(*s.stage, s.frame));
    }
}
BENCHMARK(BM_FrameWholePixelPictures)->Unit(benchmark::kMicrosecond);

// Turned and scaled pictures, drawn once at their transform and then composited straight.
void BM_FrameTurnedPicturesCached(benchmark::State& state) {
    Scene s(true);
    for (auto _ : state) {
        s.stage->setNeedsRedraw(true);
        benchmark::DoNotOptimize(s.renderer.render(*s.stage, s.frame));
    }
}
BENCHMARK(BM_FrameTurnedPicturesCached)->Unit(benchmark::kMicrosecond);

// Every picture turns a little each frame, so nothing cached can be reused.
void BM_FrameTurnedPicturesChanging(benchmark::State& state) {
    Scene s(true);
    double step = 0;
    for (auto _ : state) {
        step += 0.5;
        // The steps go +0.5, -0.5, -0.5, +0.5 and repeat, so each picture swings within half a
        // degree of its starting angle instead of drifting away over a long run.
        for (auto& p : s.pictures) p->setRotation(p->rotation() + (std::fmod(step, 2.0) < 1 ? 0.5 : -0.5));
        s.stage->setNeedsRedraw(true);
        benchmark::DoNotOptimize(s.renderer.render(*s.stage, s.frame));
    }
}
BENCHMARK(BM_FrameTurnedPicturesChanging)->Unit(benchmark::kMicrosecond);

void BM_FrameNothingChanged(benchmark::State& state) {
    Scene s(true);
    // No redraw is requested here, unlike in the other benchmarks, so this is the price of a
    // render call on an unchanged stage.
    for (auto _ : state) benchmark::DoNotOptimize(s.renderer.render(*s.stage, s.frame));
}
BENCHMARK(BM_FrameNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFramePixels(benchmark::State& state) {
    std::vector<uint8_t> from(static_cast<size_t>(kWidth) * kHeight * 4, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        // Makes the compiler treat the copied bytes as read, so it can't drop the copy.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFramePixels)->Unit(benchmark::kMicrosecond);

}  // namespace
