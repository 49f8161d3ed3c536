/*
 * Tests the timing, repetition, overwriting and lifetime of tweens on a small object with two
 * writable numbers. Time is simulated: at() moves the clock to an absolute moment, the frames on
 * the way run, and the test then compares property values and callback counts. A new tween takes
 * the properties it names away from older tweens of the same target unless overwrite is false, and
 * an older tween left with none ends without completing. Tweens do not keep their target alive, so
 * a test has to hold a reference for as long as it wants the animation to run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "TestRuntime.h"
#include "rt/core/Runtime.h"
#include "rt/tween/Ease.h"
#include "rt/tween/Tween.h"

namespace {

// The smallest tweenable thing: two named numbers, as display objects expose theirs.
class Target : public rt::Object {
public:
    // The accessors capture this, so a copy of the object would read and write the original's
    // fields. The tests share one instance through a shared_ptr instead.
    Target() : rt::Object(true) {
        defineProperty(
            "x", [this] { return rt::Value(x); }, [this](const rt::Value& v) { x = v.toNumber(); });
        defineProperty(
            "alpha", [this] { return rt::Value(alpha); },
            [this](const rt::Value& v) { alpha = v.toNumber(); });
        defineProperty("label", [] { return rt::Value(7); });  // read-only
    }
    // Many expected values below count on these starts, 0 for x and 1 for alpha.
    double x = 0;
    double alpha = 1;
};

// GoogleTest builds a new fixture for each test, so clock, runtime and target start afresh.
class TweenTest : public ::testing::Test {
protected:
    // 100 frames a second: every 10 ms is a frame, so chosen times land on frames exactly.
    rt::test::TestRuntime runtime{{.frameRate = 100}};
    std::shared_ptr<Target> target = std::make_shared<Target>();

    // Advances by the difference from now, so a time earlier than the current one must not be
    // passed.
    void at(double ms) { runtime.advance(ms - runtime.now()); }
};

TEST_F(TweenTest, EachEasingFamilyAtChosenTimes) {
    struct Case {
        const char* name;
        rt::EaseFn ease;
        double t;
        double expected;
    };
    // The samples fall on different branches of the piecewise curves. For bounceOut, 0.2 lies in
    // the first arc, 7.5625 * 0.2 * 0.2 = 0.3025, and 0.5 in the second. The mirrored forms follow
    // from it: bounceIn at 0.5 is 1 - 0.765625 = 0.234375, and bounceInOut at 0.25 is half of
    // that.
    const Case cases[] = {
        {"linear", rt::ease::linear, 0.25, 0.25},
        {"quadIn", rt::ease::quadIn, 0.5, 0.25},
        {"quadOut", rt::ease::quadOut, 0.5, 0.75},
        {"quadInOut early", rt::ease::quadInOut, 0.25, 0.125},
        {"quadInOut late", rt::ease::quadInOut, 0.75, 0.875},
        {"cubicIn", rt::ease::cubicIn, 0.5, 0.125},
        {"cubicOut", rt::ease::cubicOut, 0.5, 0.875},
        {"cubicInOut early", rt::ease::cubicInOut, 0.25, 0.0625},
        {"cubicInOut late", rt::ease::cubicInOut, 0.75, 0.9375},
        {"bounceOut first arc", rt::ease::bounceOut, 0.2, 0.3025},
        {"bounceOut second arc", rt::ease::bounceOut, 0.5, 0.765625},
        {"bounceIn", rt::ease::bounceIn, 0.5, 0.234375},
        {"bounceInOut", rt::ease::bounceInOut, 0.25, 0.1171875},
        {"backOut overshoots", rt::ease::backOut, 0.5, 1.0876975},
        {"backIn dips below", rt::ease::backIn, 0.2, -0.0464506},
        {"backInOut", rt::ease::backInOut, 0.5, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A runtime per curve keeps the tweens of one case out of the next.
        rt::test::TestRuntime local{{.frameRate = 100}};
        auto t = std::make_shared<Target>();
        rt::Tween::to(t, 1, {.props = {{"x", 100}}, .ease = c.ease});
        // The tween lasts one second, so the fraction times 1000 is the time in milliseconds. The
        // fractions used all land on a 10 ms frame.
        local.advance(c.t * 1000);
        EXPECT_NEAR(t->x, 100 * c.expected, 1e-4);
        local.advance(1000);
        EXPECT_DOUBLE_EQ(t->x, 100);  // every curve lands exactly on the end value
    }
}

TEST_F(TweenTest, DefaultEaseIsQuadOut) {
    rt::Tween::to(target, 1, {.props = {{"x", 100}}});
    // Quad out at half time is 1 - 0.5 * 0.5 = 0.75.
    at(500);
    EXPECT_DOUBLE_EQ(target->x, 75);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    rt::Tween::to(target, 1, {.props = {{"x", 100}}, .delay = 0.5, .ease = rt::ease::linear});
    at(300);
    EXPECT_DOUBLE_EQ(target->x, 0);
    target->x = 60;  // moved by someone else during the delay
    at(500);
    EXPECT_DOUBLE_EQ(target->x, 60);
    // Half of the one-second run has passed since the delay ended at 500 ms: 60 + (100 - 60) * 0.5
    // = 80.
    at(1000);
    EXPECT_DOUBLE_EQ(target->x, 80);
    at(1500);
    EXPECT_DOUBLE_EQ(target->x, 100);
}

TEST_F(TweenTest, RepeatForeverRestartsFromTheStartValueAndNeverCompletes) {
    int completed = 0;
    rt::Tween::to(
        target, 1,
        {.props = {{"x", 100}}, .ease = rt::ease::linear, .repeat = -1, .onComplete = [&] { ++completed; }});
    at(1250);
    EXPECT_DOUBLE_EQ(target->x, 25);
    target->x = 999;  // not a new start: each run begins at the value read first
    // Exactly on the boundary between two runs the value is the start of the next, 0, not the end
    // of the last, 100.
    at(2000);
    EXPECT_DOUBLE_EQ(target->x, 0);
    // 60 whole runs and a half.
    at(60500);
    EXPECT_DOUBLE_EQ(target->x, 50);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(rt::Tween::isTweening(target.get()));
}

TEST_F(TweenTest, RepeatCountRunsThatManyMoreTimesThenCompletesOnce) {
    int completed = 0, updates = 0;
    // The count is of extra runs, so 2 means three runs and 3000 ms in all. At 2500 ms the third
    // is halfway.
    rt::Tween::to(target, 1,
                  {.props = {{"x", 100}},
                   .ease = rt::ease::linear,
                   .repeat = 2,
                   .onComplete = [&] { ++completed; },
                   .onUpdate = [&] { ++updates; }});
    at(2500);
    EXPECT_DOUBLE_EQ(target->x, 50);
    // The last frame before the end, to show that completion does not come early or once per run.
    at(2990);
    EXPECT_EQ(completed, 0);
    at(3000);
    EXPECT_DOUBLE_EQ(target->x, 100);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(updates, 301);  // frames at 0, 10, ..., 3000 ms
    at(10000);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(rt::Tween::count(), 0);
}

TEST_F(TweenTest, ANewTweenOfOnePropertyLeavesTheOtherRunning) {
    int firstCompleted = 0;
    rt::Tween::to(target, 2,
                  {.props = {{"x", 100}, {"alpha", 0}}, .ease = rt::ease::linear, .onComplete = [&] {
                       ++firstCompleted;
                   }});
    at(500);
    // Takes x at 500 ms, when the first tween has brought it to 100 * 0.25 = 25. The first goes on
    // with alpha alone.
    rt::Tween::to(target, 1, {.props = {{"x", -100}}, .ease = rt::ease::linear});
    at(1000);
    EXPECT_DOUBLE_EQ(target->x, -37.5);  // from 25 towards -100, halfway
    EXPECT_DOUBLE_EQ(target->alpha, 0.5);
    at(2000);
    EXPECT_DOUBLE_EQ(target->x, -100);
    EXPECT_DOUBLE_EQ(target->alpha, 0);
    EXPECT_EQ(firstCompleted, 1);  // it still had alpha to finish
}

TEST_F(TweenTest, WithoutOverwriteBothTweensRunAndTheNewerWritesLast) {
    int completed = 0;
    rt::Tween::to(target, 1,
                  {.props = {{"x", 100}}, .ease = rt::ease::linear, .onComplete = [&] { ++completed; }});
    rt::Tween::to(target, 0.5, {.props = {{"x", -100}}, .ease = rt::ease::linear, .overwrite = false});
    at(250);
    // On this frame the older tween writes 25 and the newer -50, and the later write stands. The
    // newer ends at 500 ms, after which the older one's values show again.
    EXPECT_DOUBLE_EQ(target->x, -50);
    at(1000);
    EXPECT_DOUBLE_EQ(target->x, 100);  // the older one, left running, finishes last
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, TakingEveryPropertyEndsTheOlderTweenWithoutCompletingIt) {
    int completed = 0;
    rt::Tween::to(target, 2, {.props = {{"x", 100}}, .onComplete = [&] { ++completed; }});
    // Made together: the second waits, then takes x over from the first while it still runs.
    rt::Tween::to(target, 1, {.props = {{"x", 0}}, .delay = 1, .ease = rt::ease::linear});
    at(1000);
    // The exact value at the handover is left open, and the check after it is based on what was
    // read here: halfway to 0 is half of it.
    double handedOver = target->x;
    EXPECT_GT(handedOver, 50);
    at(1500);
    EXPECT_DOUBLE_EQ(target->x, handedOver / 2);
    // Beyond 2000 ms, when the first tween would have completed had it not lost x.
    at(5000);
    EXPECT_DOUBLE_EQ(target->x, 0);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, ATakeOverAlsoEndsAnOlderTweenStillWaitingItsDelay) {
    // The hint pulse: a tint to one value now, a forever pulse after 1 s; the found animation at
    // 0.3 s must end both, not leave the pulse to start later on a found object.
    rt::Tween::to(target, 0.5, {.props = {{"x", 100}}});
    // Still waiting when the third tween starts at 300 ms. Had it survived, it would pull x
    // towards 0 from 1000 ms on.
    rt::Tween::to(target, 1, {.props = {{"x", 0}}, .delay = 1, .repeat = -1});
    at(300);
    rt::Tween::to(target, 0.5, {.props = {{"x", 50}}});
    at(5000);
    EXPECT_DOUBLE_EQ(target->x, 50);
    EXPECT_FALSE(rt::Tween::isTweening(target.get()));
}

TEST_F(TweenTest, ADiscardedTargetEndsItsTweensSilently) {
    int completed = 0;
    auto other = std::make_shared<Target>();
    std::weak_ptr<Target> watch = target;
    rt::Tween::to(target, 1, {.props = {{"x", 100}}, .repeat = -1, .onComplete = [&] { ++completed; }});
    rt::Tween::to(other, 1, {.props = {{"x", 100}}});
    at(200);
    // The fixture held the last strong reference, so this destroys the target at once, between two
    // frames.
    target.reset();
    EXPECT_TRUE(watch.expired());  // the tween did not keep it alive
    at(300);
    // The remaining tween is the one on the other object. The dead target's endless tween is gone
    // once frames have run.
    EXPECT_EQ(rt::Tween::count(), 1);
    at(2000);
    EXPECT_EQ(completed, 0);
    EXPECT_DOUBLE_EQ(other->x, 100);
}

TEST_F(TweenTest, KillTweensOfEndsOnlyThatTargetsTweens) {
    auto other = std::make_shared<Target>();
    int completed = 0;
    rt::Tween::to(target, 1, {.props = {{"x", 100}}, .onComplete = [&] { ++completed; }});
    // Killed during its delay: alpha must still be 1 long after 2000 ms, when it would have begun.
    rt::Tween::to(target, 1, {.props = {{"alpha", 0}}, .delay = 2});
    rt::Tween::to(other, 1, {.props = {{"x", 100}}, .onComplete = [&] { ++completed; }});
    at(500);
    double stoppedAt = target->x;
    rt::Tween::killTweensOf(target.get());
    EXPECT_FALSE(rt::Tween::isTweening(target.get()));
    at(4000);
    EXPECT_DOUBLE_EQ(target->x, stoppedAt);
    EXPECT_DOUBLE_EQ(target->alpha, 1);
    EXPECT_DOUBLE_EQ(other->x, 100);
    // The single completion belongs to the other target.
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, OnCompleteCanChainTheNextTweenOfTheSameProperty) {
    // The menu pulse: down to 0.2 in 0.5 s, up to 1 in 0.5 s, for ever, through onComplete.
    std::function<void()> down, up;
    // The callbacks lock a weak pointer for each step. A captured shared one would keep the target
    // alive after the reset below and the chain would never stop.
    std::weak_ptr<Target> weak = target;
    int downs = 0;
    // Both functions are captured by reference, which lets each start the other although up is
    // assigned later. They are locals, so no tween may outlive this test, and the final count of 0
    // confirms that.
    down = [&, weak] {
        ++downs;
        if (auto t = weak.lock())
            rt::Tween::to(t, 0.5, {.props = {{"alpha", 0.2}}, .onComplete = [&] { up(); }});
    };
    up = [&, weak] {
        if (auto t = weak.lock())
            rt::Tween::to(t, 0.5, {.props = {{"alpha", 1}}, .onComplete = [&] { down(); }});
    };
    down();
    at(500);
    EXPECT_DOUBLE_EQ(target->alpha, 0.2);
    at(5000);
    // A cycle takes about a second, so five downs have begun by about 4 s. The bound leaves room
    // for one more at the end.
    EXPECT_GE(downs, 5);
    // Each link starts as its predecessor completes, so they do not pile up.
    EXPECT_EQ(rt::Tween::count(), 1);
    target.reset();
    at(6000);
    EXPECT_EQ(rt::Tween::count(), 0);
}

TEST_F(TweenTest, FromAndFromToShowTheirStartAtOnce) {
    target->x = 40;
    // The given values are the start, and the values held at the time of the call, x 40 and alpha
    // 1, become the end. The start is visible before any frame has run.
    rt::Tween::from(target, 1, {.props = {{"x", 0}, {"alpha", 0}}, .ease = rt::ease::linear});
    EXPECT_DOUBLE_EQ(target->x, 0);
    EXPECT_DOUBLE_EQ(target->alpha, 0);
    at(500);
    EXPECT_DOUBLE_EQ(target->x, 20);
    at(1000);
    EXPECT_DOUBLE_EQ(target->x, 40);
    EXPECT_DOUBLE_EQ(target->alpha, 1);

    auto other = std::make_shared<Target>();
    rt::Tween::fromTo(other, 1, {.props = {{"x", 10}}},
                      {.props = {{"x", 30}}, .delay = 1, .ease = rt::ease::linear});
    EXPECT_DOUBLE_EQ(other->x, 10);
    other->x = 500;  // a given start is not read again when the delay ends
    // The clock stood at 1000 ms, so the delay ends at 2000 ms and this is halfway: 10 + (30 - 10)
    // * 0.5 = 20.
    at(2500);
    EXPECT_DOUBLE_EQ(other->x, 20);
}

TEST_F(TweenTest, DelayedCallRunsOnceAndKillCancelsIt) {
    int calls = 0, cancelled = 0;
    rt::Tween::delayedCall(0.6, [&] { ++calls; });
    auto doomed = rt::Tween::delayedCall(0.6, [&] { ++cancelled; });
    at(590);
    EXPECT_EQ(calls, 0);
    // Cancelled on the last frame before it is due, while its twin still fires at 600 ms.
    doomed->kill();
    at(600);
    EXPECT_EQ(calls, 1);
    at(3000);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(TweenTest, BadPropertiesAndThrowingCallbacksStopOnlyThemselves) {
    int completed = 0, updates = 0;
    // The unknown name and the read-only one are passed over while x still reaches its end. The
    // first update throws, and neither this tween nor the other one stops for it.
    rt::Tween::to(target, 1, {.props = {{"missing", 5}, {"label", 3}, {"x", 100}}, .onUpdate = [&] {
                                  if (++updates == 1) throw rt::Error("broken handler");
                              }});
    rt::Tween::to(target, 1, {.props = {{"alpha", 0}}, .onComplete = [&] { ++completed; }});
    at(1000);
    EXPECT_DOUBLE_EQ(target->x, 100);
    EXPECT_DOUBLE_EQ(target->alpha, 0);
    EXPECT_EQ(completed, 1);
    // A null target still yields a tween object that can be asked for its state, and it is
    // inactive.
    EXPECT_EQ(rt::Tween::to(nullptr, 1, {.props = {{"x", 1}}})->active(), false);
}

}  // namespace
