// A small stage with a transition layer over it, two pictures of four coloured quarters, a clock
// that runs a frame every millisecond (so a test can stop at any progress) and the drawn frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "TestRuntime.h"
#include "rt/core/Runtime.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Renderer.h"
#include "rt/display/Stage.h"
#include "transitions/TransitionManager.h"

namespace gametest {

struct Quarters {
    uint32_t topLeft, topRight, bottomLeft, bottomRight;
};

class TransitionFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 120, kHeight = 80;
    static constexpr Quarters kOld{0xFFFF0000, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF};
    static constexpr Quarters kNew{0xFF00FF00, 0xFFFFFF00, 0xFFFFFFFF, 0xFF808080};

    void SetUp() override {
        runtime = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{.seed = 7, .frameRate = 1000});
        stage = rt::Stage::create(kWidth, kHeight);
        stage->setColor(0x000000);
        runtime->setStage(stage);
        // The frame at 0 ms runs now, so that a run started at any whole millisecond has its
        // first frame one millisecond later.
        runtime->advance(0);
        layer = wrenfold::transitions::TransitionManager::create(0, 0, kWidth, kHeight);
        stage->addChild(layer);
        before = picture(kOld);
        after = picture(kNew);
    }
    void TearDown() override {
        layer.reset();
        runtime->setStage(nullptr);
        stage.reset();
        runtime.reset();
    }

    static std::shared_ptr<rt::BitmapData> picture(const Quarters& q, int width = kWidth,
                                                   int height = kHeight) {
        auto pic = std::make_shared<rt::BitmapData>(width, height, true, 0);
        double hw = width / 2.0, hh = height / 2.0;
        pic->fillRect({0, 0, hw, hh}, q.topLeft);
        pic->fillRect({hw, 0, hw, hh}, q.topRight);
        pic->fillRect({0, hh, hw, hh}, q.bottomLeft);
        pic->fillRect({hw, hh, hw, hh}, q.bottomRight);
        return pic;
    }
    /// Starts a run now; its first frame comes 1 ms later.
    void start(const std::string& name, double seconds = 1) {
        layer->currentTransition = name;
        layer->transitionTime = seconds;
        layer->doTransition(before, after);
        started = runtime->now();
    }
    /// Runs the frames up to `ms` after the start (the last one at exactly that time).
    void runTo(double ms) { runtime->advance(started + ms - runtime->now()); }
    /// Runs frames until the layer has ended its run (bounded); the milliseconds it took.
    double runToEnd(double limitMs = 10000) {
        while (layer->isRunning() && runtime->now() - started < limitMs) runtime->advance(1);
        return runtime->now() - started;
    }
    uint32_t pixel(int x, int y) {
        renderer.render(*stage, frame);
        return frame.getPixel32(x, y);
    }
    const rt::BitmapData& drawn() {
        renderer.render(*stage, frame);
        return frame;
    }

    std::unique_ptr<rt::test::TestRuntime> runtime;
    std::shared_ptr<rt::Stage> stage;
    std::shared_ptr<wrenfold::transitions::TransitionManager> layer;
    std::shared_ptr<rt::BitmapData> before, after;
    double started = 0;
    rt::Renderer renderer;
    rt::BitmapData frame{1, 1};
};

}  // namespace gametest
