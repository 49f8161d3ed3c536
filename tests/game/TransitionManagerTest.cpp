// The transition layer: names, durations, the end of a run, complete handlers and runs that must
// end cleanly whatever they are given.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "TransitionFixture.h"
#include "rt/core/Event.h"
#include "transitions/RippleTransition.h"
#include "transitions/TransitionBase.h"

namespace {

using gametest::TransitionFixture;
using wrenfold::transitions::TransitionBase;
using wrenfold::transitions::TransitionManager;

using TransitionLayer = TransitionFixture;

// The order matters as well as the names: the registry test compares this list with names() as a
// vector, so a transition registered in another place must move here too.
const std::vector<std::string> kSeven = {"crossFade", "fadeToBlack", "slideLeftSplit", "flipPlane",
                                         "pageTurn",  "pageTurnV",   "ripple"};

// The given time is not used alike by all. At 0.5 s, crossFade, fadeToBlack and flipPlane take 500
// ms (1000 ms per second) and ripple 2000 ms (4000 per second). slideLeftSplit and the page turns
// keep 2000 and 1700 ms whatever the time is; the picture tests see the same lengths at 1 s. Names
// that find no entry fall back to the cross-fade.
TEST_F(TransitionLayer, EachNameRunsItsTransitionForItsDuration) {
    struct Case {
        std::string name;
        const char* display;
        double lastDrawnMs;  // a frame at exactly the duration still draws; the next one ends the run
    };
    // With a time of 0.5 s.
    std::vector<Case> cases = {
        {"crossFade", "Cross-Fade", 500},
        {"fadeToBlack", "Fade-thru-Black", 500},
        {"slideLeftSplit", "Slide-Left (Split)", 2000},
        {"flipPlane", "3d View Flip (Vertical)", 500},
        {"pageTurn", "3d Page Turn (Horizontal)", 1700},
        {"pageTurnV", "3d Page Turn (Vertical)", 1700},
        {"ripple", "Ripple", 2000},
        {"splitSlide", "Cross-Fade", 500},  // the layer's own default is no registered name
        {"blur", "Cross-Fade", 500},
        {"", "Cross-Fade", 500},
        {"CrossFade", "Cross-Fade", 500},  // names are case-sensitive
    };
    for (const auto& c : cases) {
        start(c.name, 0.5);
        ASSERT_TRUE(layer->runningTransition()) << c.name;
        EXPECT_EQ(layer->runningTransition()->name(), c.display) << c.name;
        runTo(c.lastDrawnMs);
        EXPECT_TRUE(layer->isRunning()) << c.name << " ended early";
        // Frames come one per millisecond, so this is the first frame past the duration and the
        // one that has to clean up.
        runTo(c.lastDrawnMs + 1);
        EXPECT_FALSE(layer->isRunning()) << c.name << " outlasted its duration";
        // Hidden, no frames asked for, and nothing of the run left in the layer.
        EXPECT_FALSE(layer->visible()) << c.name;
        // A listener left behind would keep the layer working on each frame after the run is over.
        EXPECT_FALSE(layer->hasEventListener(rt::Event::ENTER_FRAME)) << c.name;
        EXPECT_EQ(layer->numChildren(), 0) << c.name;
    }
}

// The product is cut, not rounded: 0.3337 s gives 333.7 and so 333 ms, and at 4000 ms per second
// 1334.8 gives 1334. A time that is not a number counts as 0.
TEST_F(TransitionLayer, DurationsComeInWholeMilliseconds) {
    EXPECT_EQ(TransitionBase::durationOf(0.3337, 1000), 333);
    EXPECT_EQ(TransitionBase::durationOf(0.3337, 4000), 1334);
    EXPECT_EQ(TransitionBase::durationOf(std::nan(""), 1000), 0);
    start("crossFade", 0.3337);
    runTo(333);
    EXPECT_TRUE(layer->isRunning());
    runTo(334);
    EXPECT_FALSE(layer->isRunning());
}

TEST_F(TransitionLayer, EasingCurvesAreSymmetricAboutTheMiddle) {
    struct Case {
        double t, cubic, quad;
    };
    // Cubic is 4t³ up to the middle and 1 - 4(1-t)³ after it; quad is 2t² and 1 - 2(1-t)². At 0.25
    // that gives 0.0625 and 0.125, and at 0.75 what those leave of 1.
    for (const auto& c : std::vector<Case>{
             {0, 0, 0}, {0.25, 0.0625, 0.125}, {0.5, 0.5, 0.5}, {0.75, 0.9375, 0.875}, {1, 1, 1}}) {
        EXPECT_DOUBLE_EQ(TransitionBase::cubicInterpolate(c.t), c.cubic) << c.t;
        EXPECT_DOUBLE_EQ(TransitionBase::quadInterpolate(c.t), c.quad) << c.t;
    }
}

// The layer keeps its handlers across runs as a list with duplicates, so the same pointer added
// twice is called twice.
TEST_F(TransitionLayer, CompleteHandlersRunInOrderAsOftenAsAdded) {
    std::vector<std::string> calls;
    bool gotEvent = false;
    auto first = std::make_shared<std::function<void(rt::Event*)>>([&](rt::Event* e) {
        calls.push_back("first");
        gotEvent = gotEvent || e != nullptr;
    });
    auto second =
        std::make_shared<std::function<void(rt::Event*)>>([&](rt::Event*) { calls.push_back("second"); });
    layer->addCompleteHandler(first);
    layer->addCompleteHandler(second);
    layer->addCompleteHandler(first);
    start("crossFade", 0.1);
    runToEnd();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first"}));
    EXPECT_FALSE(gotEvent) << "a run that ends by itself passes no event";

    calls.clear();
    // One removal takes out one entry, the earliest: first, second, first becomes second, first.
    layer->removeCompleteHandler(first);
    layer->removeCompleteHandler(std::make_shared<std::function<void(rt::Event*)>>());  // absent: nothing
    start("crossFade", 0.1);
    runToEnd();
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
}

TEST_F(TransitionLayer, ATimeOfZeroOrBelowEndsOnTheFirstFrame) {
    // 0.0002 s is above zero but is cut to 0 ms at either scale, since 0.2 and 0.8 both lose their
    // fraction. Only transitions whose length follows the time are tried; the split slide and the
    // page turns have a fixed length.
    for (double seconds : {0.0, -1.0, 0.0002, -std::numeric_limits<double>::infinity(), std::nan("")}) {
        for (const auto& name : {"crossFade", "fadeToBlack", "flipPlane", "ripple"}) {
            start(name, seconds);
            runTo(1);
            EXPECT_FALSE(layer->isRunning()) << name << " with " << seconds << " s";
            EXPECT_EQ(layer->numChildren(), 0) << name << " with " << seconds << " s";
        }
    }
}

TEST_F(TransitionLayer, EmptyPicturesAndAnAreaOfNoSizeEndCleanly) {
    // A layer of no logical size takes empty pictures and shows nothing, but still runs to its end.
    auto flat = TransitionManager::create();
    stage->addChild(flat);
    // The result has the size of the source picture, not of the layer, and stays fully transparent
    // because the layer has no area to draw from.
    auto shot = flat->drawBitmapClean(*before);
    EXPECT_EQ(shot->width(), kWidth);
    EXPECT_EQ(shot->getPixel32(10, 10), 0u);
    auto empty = std::make_shared<rt::BitmapData>(0, 0);
    auto tiny = picture(kOld, 10, 6);  // smaller than a cell of the ripple's grid
    for (const auto& pictures : {std::make_pair(empty, empty), std::make_pair(tiny, picture(kNew, 10, 6))}) {
        for (const auto& name : kSeven) {
            flat->currentTransition = name;
            flat->transitionTime = 0.1;
            flat->doTransition(pictures.first, pictures.second);
            double from = runtime->now();
            // After 250 ms the 100 ms fades and the flip are over, while the 400 ms ripple, the
            // slide and the page turns are still running. The render that follows therefore makes
            // the running ones draw their empty pictures too.
            runtime->advance(250);
            pixel(0, 0);
            runtime->advance(2000);
            EXPECT_FALSE(flat->isRunning()) << name << " on " << pictures.first->width() << " px";
            EXPECT_EQ(flat->numChildren(), 0) << name;
            EXPECT_LE(runtime->now() - from, 2250);
        }
    }
}

TEST_F(TransitionLayer, AMissingPictureEndsTheRunAtOnce) {
    int ends = 0;
    layer->addCompleteHandler(std::make_shared<std::function<void(rt::Event*)>>([&](rt::Event*) { ++ends; }));
    layer->currentTransition = "pageTurn";
    // No frame is run after this call, so the handler must have been called, and the layer
    // emptied, inside doTransition itself.
    layer->doTransition(nullptr, after);
    EXPECT_FALSE(layer->isRunning());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(layer->numChildren(), 0);
    EXPECT_FALSE(layer->visible());
}

// Handlers are called while the old run is ending. A run that cleaned up after calling them would
// remove the layers the handler has just made for the next one.
TEST_F(TransitionLayer, AHandlerMayStartTheSameTransitionAgain) {
    for (const auto& name : kSeven) {
        int ends = 0;
        auto again = std::make_shared<std::function<void(rt::Event*)>>([&, name](rt::Event*) {
            if (++ends == 1) start(name, 0.1);
        });
        layer->addCompleteHandler(again);
        start(name, 0.1);
        // runToEnd would not stop here: the handler starts a new run before the layer is seen
        // idle. The loop watches the count instead, and its 3000 ms bound lies above the longest
        // run at 0.1 s, which is 2000 ms.
        for (int ms = 0; ms < 3000 && ends == 0; ++ms) runtime->advance(1);
        ASSERT_EQ(ends, 1) << name;
        ASSERT_TRUE(layer->isRunning()) << name << ": the second run was lost";
        EXPECT_GT(layer->numChildren(), 0) << name << ": the second run has no layers";
        if (name == "ripple") {
            auto ripple = std::dynamic_pointer_cast<wrenfold::transitions::RippleTransition>(
                layer->runningTransition());
            ASSERT_TRUE(ripple && ripple->rippler());
            EXPECT_TRUE(ripple->rippler()->active()) << "the ending run destroyed the water of the next";
        }
        runToEnd();
        EXPECT_EQ(ends, 2) << name;
        EXPECT_EQ(layer->numChildren(), 0) << name;
        // The handler refers to this round's counter, which is gone in the next round, so it has
        // to leave the list first.
        layer->removeCompleteHandler(again);
    }
}

TEST_F(TransitionLayer, EndNowFinishesARunAsItsLastFrameWould) {
    int ends = 0;
    layer->addCompleteHandler(std::make_shared<std::function<void(rt::Event*)>>([&](rt::Event*) { ++ends; }));
    for (const auto& name : kSeven) {
        start(name);
        runTo(100);
        layer->endNow();
        EXPECT_FALSE(layer->isRunning()) << name;
        EXPECT_EQ(layer->numChildren(), 0) << name;
        layer->endNow();  // nothing running: nothing happens
    }
    // One call for each of the seven names; the second endNow in each round adds none.
    EXPECT_EQ(ends, 7);
}

TEST_F(TransitionLayer, RegistryLooksUpTheLatestRegistrationAndHandsItTheManager) {
    auto& registry = layer->transitions();
    EXPECT_EQ(registry.names(), kSeven);
    struct Mine : TransitionBase {
        Mine() { transitionName = "Mine"; }
        void update() override { endRun(); }
    };
    auto mine = std::make_shared<Mine>();
    registry.registerTransition("crossFade", mine);
    EXPECT_EQ(registry.get("crossFade"), mine);
    EXPECT_EQ(mine->transitionManager(), layer);
    // A repeated name is added beside the old entry rather than replacing it, so seven names
    // become eight while get returns the newer one.
    EXPECT_EQ(registry.names().size(), 8u);
    EXPECT_FALSE(registry.get("nothing"));
    // An unknown name is looked up as crossFade, so the replacement registered above is what runs.
    start("nothing");
    EXPECT_EQ(layer->runningTransition()->name(), "Mine");
    runTo(1);
    EXPECT_FALSE(layer->isRunning());
}

}  // namespace
