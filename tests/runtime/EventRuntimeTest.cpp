/*
 * Checks event propagation and the runtime's manually driven clock. The event tests link Node
 * objects through parent and record the order in which listeners run while dispatchEvent walks
 * that chain. The runtime tests put timeouts, timers, frame listeners or posted work on a
 * TestRuntime and then call advance, which is what makes the queued work run. Two tests hold two
 * runtimes at once, because the current runtime decides where a Timer starts.
 */
#include <gtest/gtest.h>

#include <thread>

#include "TestRuntime.h"
#include "rt/core/EventDispatcher.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/core/Timer.h"

namespace {

// A minimal chain for propagation: each node names its parent.
class Node : public rt::EventDispatcher {
public:
    // Points upward and owns, so a child keeps its ancestors alive; the root leaves it null, which
    // ends the chain.
    std::shared_ptr<Node> parent;

protected:
    std::shared_ptr<rt::EventDispatcher> eventParent() const override { return parent; }
};

// Capture runs from the root down, then the target's own listeners, then bubbling goes back up. On
// leaf the higher priority runs first, so 5 comes before -1, and the two listeners at 5 keep the
// order in which they were added.
TEST(EventTest, CaptureTargetBubbleOrderAndPriorities) {
    auto root = std::make_shared<Node>(), mid = std::make_shared<Node>(), leaf = std::make_shared<Node>();
    mid->parent = root;
    leaf->parent = mid;
    std::vector<std::string> seen;
    root->addEventListener(
        "tap", [&](rt::Event& e) { seen.push_back("root-capture"); }, true);
    mid->addEventListener(
        "tap", [&](rt::Event&) { seen.push_back("mid-capture"); }, true);
    leaf->addEventListener(
        "tap", [&](rt::Event&) { seen.push_back("leaf-low"); }, false, -1);
    leaf->addEventListener(
        "tap", [&](rt::Event&) { seen.push_back("leaf-high"); }, false, 5);
    leaf->addEventListener(
        "tap", [&](rt::Event&) { seen.push_back("leaf-second"); }, false, 5);
    mid->addEventListener("tap", [&](rt::Event& e) {
        seen.push_back("mid-bubble");
        EXPECT_EQ(e.eventPhase(), rt::EventPhase::Bubbling);
        EXPECT_EQ(e.target(), leaf);
        EXPECT_EQ(e.currentTarget(), mid);
    });
    root->addEventListener("tap", [&](rt::Event&) { seen.push_back("root-bubble"); });
    rt::Event e("tap", true);
    leaf->dispatchEvent(e);
    EXPECT_EQ(seen, (std::vector<std::string>{"root-capture", "mid-capture", "leaf-high", "leaf-second",
                                              "leaf-low", "mid-bubble", "root-bubble"}));
    seen.clear();
    rt::Event noBubble("tap", false);
    leaf->dispatchEvent(noBubble);
    // An event that does not bubble is still captured: two capture listeners plus three on leaf
    // make 5, and the two bubble listeners drop out.
    EXPECT_EQ(seen.size(), 5u);
}

TEST(EventTest, StopPropagationFinishesTheCurrentNodeButImmediateDoesNot) {
    auto root = std::make_shared<Node>(), leaf = std::make_shared<Node>();
    leaf->parent = root;
    int rootCalls = 0, second = 0;
    // The stopping listener is added first at the same priority, so it runs before the counter.
    // Had it come second, second would be 1 whatever stopPropagation did.
    leaf->addEventListener("x", [](rt::Event& e) { e.stopPropagation(); });
    leaf->addEventListener("x", [&](rt::Event&) { ++second; });
    root->addEventListener("x", [&](rt::Event&) { ++rootCalls; });
    rt::Event a("x", true);
    leaf->dispatchEvent(a);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(rootCalls, 0);

    auto other = std::make_shared<Node>();
    int after = 0;
    other->addEventListener("y", [](rt::Event& e) { e.stopImmediatePropagation(); });
    other->addEventListener("y", [&](rt::Event&) { ++after; });
    other->dispatchEvent("y");
    EXPECT_EQ(after, 0);
}

// An entry is identified by type, key and phase. Adding the same three again leaves one entry, so
// a dispatch counts 1 and not 2. The capture entry does not run on the target itself, or calls
// would be 101.
TEST(EventTest, SameKeyIsHeldOnceAndCanBeRemoved) {
    auto d = std::make_shared<Node>();
    int calls = 0;
    int owner = 0;
    auto key = rt::listenerKey(&owner, "onTap");
    d->addEventListener("tap", key, [&](rt::Event&) { ++calls; });
    d->addEventListener("tap", key, [&](rt::Event&) { ++calls; });
    d->addEventListener(
        "tap", key, [&](rt::Event&) { calls += 100; }, true);  // other phase: its own entry
    d->dispatchEvent("tap");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(d->hasEventListener("tap"));
    d->removeEventListener("tap", key);
    // The capture entry has to be removed on its own, with the same key and the phase flag.
    d->removeEventListener("tap", key, true);
    EXPECT_FALSE(d->hasEventListener("tap"));
}

TEST(EventTest, PreventDefaultOnlyForCancelableAndRemovedListenerSkipped) {
    auto d = std::make_shared<Node>();
    // Declared ahead of the first listener, which captures it by reference, and filled in before
    // anything is dispatched.
    rt::ListenerKey second;
    bool secondRan = false;
    d->addEventListener("c", [&](rt::Event& e) {
        e.preventDefault();
        // Takes effect within the running dispatch: the second listener is still to come and must
        // be skipped.
        d->removeEventListener("c", second);
    });
    second = d->addEventListener("c", [&](rt::Event&) { secondRan = true; });
    rt::Event cancelable("c", false, true);
    EXPECT_FALSE(d->dispatchEvent(cancelable));
    EXPECT_FALSE(secondRan);
    // Not cancelable, so the same preventDefault call has no effect and dispatchEvent returns
    // true.
    rt::Event plain("c");
    EXPECT_TRUE(d->dispatchEvent(plain));
}

// Due time decides first, then the order of scheduling: a100 comes before c100, and b300, though
// scheduled first, waits. Inside a callback now() is that callback's due time, not the end of the
// advance, which is why the ticks read 120, 240 and 360 during a single jump to 1000.
TEST(RuntimeTest, TimersFireInDueOrderUnderTheManualClock) {
    rt::test::TestRuntime runtime{{.frameRate = 10}};
    std::vector<std::string> order;
    runtime.setTimeout([&] { order.push_back("b300"); }, 300);
    runtime.setTimeout([&] { order.push_back("a100"); }, 100);
    runtime.setTimeout([&] { order.push_back("c100"); }, 100);
    int cancelled = runtime.setTimeout([&] { order.push_back("never"); }, 200);
    runtime.clearTimeout(cancelled);
    auto timer = rt::Timer::create(120, 3);
    int ticks = 0, completes = 0;
    timer->addEventListener(rt::TimerEvent::TIMER, [&](rt::Event&) {
        ++ticks;
        order.push_back("t" + std::to_string(static_cast<int>(runtime.now())));
    });
    timer->addEventListener(rt::TimerEvent::TIMER_COMPLETE, [&](rt::Event&) { ++completes; });
    timer->start();
    runtime.advance(1000);
    EXPECT_EQ(order, (std::vector<std::string>{"a100", "c100", "t120", "t240", "b300", "t360"}));
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(completes, 1);
    // The timer stops by itself after its third tick; its count stays until reset clears it.
    EXPECT_FALSE(timer->running());
    timer->reset();
    EXPECT_EQ(timer->currentCount(), 0);
}

TEST(RuntimeTest, FramesRunAtTheFrameRateAndPostedWorkArrivesLater) {
    rt::test::TestRuntime runtime{{.frameRate = 20}};
    auto d = std::make_shared<Node>();
    int frames = 0;
    d->addEventListener(rt::Event::ENTER_FRAME, [&](rt::Event&) { ++frames; });
    runtime.advance(1000);
    EXPECT_EQ(frames, 21);  // frames at 0, 50, ..., 1000

    bool delivered = false;
    std::thread worker([&] { runtime.post([&] { delivered = true; }); });
    // Joining first guarantees the work has been queued, so a false flag shows that delivery is
    // deferred and not that the thread was slow.
    worker.join();
    EXPECT_FALSE(delivered);  // never inside the call that posted it
    // Moves no time, yet still runs what was posted.
    runtime.advance(0);
    EXPECT_TRUE(delivered);
}

// The throwing timeout and the later one fall inside the same advance, so the second can run only
// if the first error does not abort the loop.
TEST(RuntimeTest, ErrorsInDispatchReachTheUncaughtHandlerAndTheLoopGoesOn) {
    rt::test::TestRuntime runtime;
    std::vector<std::string> errors;
    runtime.setUncaughtHandler(
        [&](const std::exception& e, const std::string&) { errors.push_back(e.what()); });
    runtime.setTimeout([] { throw rt::Error("boom", 1009); }, 10);
    bool later = false;
    runtime.setTimeout([&] { later = true; }, 20);
    runtime.advance(30);
    EXPECT_EQ(errors, std::vector<std::string>{"boom"});
    EXPECT_TRUE(later);
}

TEST(RuntimeTest, ATimerReArmingItselfAtZeroDelayCannotHoldTheClock) {
    rt::test::TestRuntime runtime{{.frameRate = 10}};
    std::vector<std::string> warnings;
    int sink = rt::addLogSink([&](rt::LogLevel level, std::string_view tag, std::string_view) {
        if (level == rt::LogLevel::Warning && tag == "runtime") warnings.emplace_back(tag);
    });
    int spins = 0;
    // Re-arms itself at the present instant, so a loop that ran everything due before moving on
    // would never leave that instant. Being captured by reference, it must outlive the advance.
    std::function<void()> again = [&] {
        ++spins;
        runtime.setTimeout(again, 0);
    };
    runtime.setTimeout(again, 0);
    bool later = false;
    runtime.setTimeout([&] { later = true; }, 250);
    auto d = std::make_shared<Node>();
    int frames = 0;
    d->addEventListener(rt::Event::ENTER_FRAME, [&](rt::Event&) { ++frames; });
    runtime.advance(300);
    // The sink writes to a local vector, so it must go before the test returns.
    rt::removeLogSink(sink);
    EXPECT_DOUBLE_EQ(runtime.now(), 300);
    EXPECT_EQ(frames, 4);  // 0, 100, 200, 300: the spinning timer does not starve frames
    EXPECT_TRUE(later);
    EXPECT_GE(spins, 1000);
    EXPECT_FALSE(warnings.empty());
}

TEST(RuntimeTest, RuntimesMayBeDestroyedInAnyOrder) {
    auto a = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{});
    auto b = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{});
    EXPECT_EQ(rt::Runtime::currentOrNull(), b.get());
    // The older runtime goes first and must not disturb the newer one, which is current. When b
    // follows, the result must be null and not a pointer to the destroyed a.
    a.reset();
    EXPECT_EQ(rt::Runtime::currentOrNull(), b.get());
    b.reset();
    EXPECT_EQ(rt::Runtime::currentOrNull(), nullptr);
}

// A timer belongs to the runtime that was current when it started, and stop has to clear the
// interval there even if another has since become current.
TEST(RuntimeTest, ATimerStopsOnTheRuntimeItStartedOnAndOutlivesIt) {
    auto a = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{});
    auto timer = rt::Timer::create(10, 0);
    int ticks = 0;
    timer->addEventListener(rt::TimerEvent::TIMER, [&](rt::Event&) { ++ticks; });
    timer->start();
    a->advance(10);
    EXPECT_EQ(ticks, 1);
    {
        // Current from here to the end of the block; after that a is current again, as the last
        // start below relies on.
        rt::test::TestRuntime b;
        timer->stop();  // b is current, but the interval is on a
        a->advance(50);
        EXPECT_EQ(ticks, 1);
        timer->start();  // now on b
    }
    timer->stop();  // b is gone: nothing to clear, nothing to touch
    EXPECT_FALSE(timer->running());
    timer->start();  // on a again
    auto* first = a.get();
    // Dropped while its interval is still armed on a. The following 50 ms would hold five ticks,
    // and none may arrive.
    timer.reset();  // the interval must not tick a destroyed timer
    first->advance(50);
    EXPECT_EQ(ticks, 1);
    a.reset();
}

TEST(RuntimeTest, SeededRandomIsRepeatable) {
    rt::Random a(42), b(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.next(), b.next());
    for (int i = 0; i < 100; ++i) {
        int n = a.nextInt(7);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 7);
    }
}

}  // namespace
