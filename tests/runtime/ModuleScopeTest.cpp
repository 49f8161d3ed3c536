// Attribution of callbacks to a module's scope: what a stopped scope no longer runs, and where
// errors of its callbacks go.
#include <gtest/gtest.h>

#include "ModuleTestSupport.h"
#include "TestRuntime.h"
#include "rt/core/ModuleScope.h"
#include "rt/core/Runtime.h"
#include "rt/sound/Sound.h"
#include "rt/sound/SoundChannel.h"

namespace rt {
namespace {

// Checks that work registered while a scope is entered stays tied to that scope after the block is
// left. An Enter object makes the scope current for its block, and timers, posts, listeners and
// sounds started there belong to it. The tests then move the manual clock or dispatch an event
// from outside, so the callbacks are started by host code. Stopping the scope must end its own
// work and leave the host's alone, and errors go to the handler of the side that registered the
// callback.
class ModuleScopeTest : public ::testing::Test {
protected:
    test::TestRuntime runtime;
    std::shared_ptr<ModuleScope> scope = ModuleScope::create("test.mod");
    std::shared_ptr<EventDispatcher> target = std::make_shared<EventDispatcher>();
};

TEST_F(ModuleScopeTest, AStoppedScopesTimersPostsAndListenersDoNotRun) {
    int ran = 0;
    {
        ModuleScope::Enter enter(scope);
        runtime.setTimeout([&] { ++ran; }, 10);
        runtime.setInterval([&] { ++ran; }, 10);
        runtime.post([&] { ++ran; });
        target->addEventListener("ping", [&](Event&) { ++ran; });
    }
    int outside = 0;
    // Registered with no scope entered; it shows that the later dispatch does reach the target and
    // that only the scope's listener is gone.
    target->addEventListener("ping", [&](Event&) { ++outside; });
    scope->stop();
    // Well past the 10 at which both timers are due, so a count of 0 means that they were dropped
    // and not merely late.
    runtime.advance(50);
    target->dispatchEvent("ping");
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(target->listenerCount("ping"), 1u);  // the scope's listener was removed
}

TEST_F(ModuleScopeTest, SoundsTheScopeStartedStopWithIt) {
    std::string wav = test::tinyWav();
    // Made outside the scope on purpose: the play call decides whom a channel belongs to, not the
    // creation of the sound. The bytes are a WAV despite the name, and must load all the same.
    auto sound = Sound::fromBytes(std::vector<uint8_t>(wav.begin(), wav.end()), "click.mp3");
    ASSERT_TRUE(sound);
    std::shared_ptr<SoundChannel> mine, hosts;
    {
        ModuleScope::Enter enter(scope);
        mine = sound->play(0, 100);
    }
    // The same sound again, now for the host, so stopping the scope has to work by channel and not
    // by sound.
    hosts = sound->play(0, 100);
    ASSERT_TRUE(mine && hosts);
    scope->stop();
    EXPECT_FALSE(mine->playing());
    EXPECT_TRUE(hosts->playing());
}

TEST_F(ModuleScopeTest, CallbacksRunInTheScopeTheyWereRegisteredIn) {
    std::shared_ptr<ModuleScope> seenInTimer, seenInListener, seenNested;
    {
        ModuleScope::Enter enter(scope);
        runtime.setTimeout(
            [&] {
                seenInTimer = ModuleScope::current();
                // Set while the outer callback runs at 10, so it is due at 15 and the single
                // advance(20) below covers both.
                runtime.setTimeout([&] { seenNested = ModuleScope::current(); }, 5);
            },
            10);
        target->addEventListener("ping", [&](Event&) { seenInListener = ModuleScope::current(); });
    }
    // Leaving the block takes the scope off again; the same check at the end shows that running
    // callbacks leaves nothing entered either.
    EXPECT_EQ(ModuleScope::current(), nullptr);
    runtime.advance(20);
    target->dispatchEvent("ping");
    EXPECT_EQ(seenInTimer, scope);
    EXPECT_EQ(seenNested, scope);  // registered from the scope's own callback
    EXPECT_EQ(seenInListener, scope);
    EXPECT_EQ(ModuleScope::current(), nullptr);
}

TEST_F(ModuleScopeTest, ErrorsOfTheScopesCallbacksGoToItsHandlerAndOthersToTheRuntime) {
    std::vector<std::string> scoped, unscoped;
    scope->setErrorHandler([&](const std::exception& e, const std::string&) { scoped.push_back(e.what()); });
    runtime.setUncaughtHandler(
        [&](const std::exception& e, const std::string&) { unscoped.push_back(e.what()); });
    {
        ModuleScope::Enter enter(scope);
        runtime.setTimeout([] { throw Error("from the module", 1); }, 1);
    }
    runtime.setTimeout([] { throw Error("from the host", 2); }, 2);
    bool after = false;
    // Due after both throwing timers, at 1 and 2, so it runs only if neither error ended the
    // advance.
    runtime.setTimeout([&] { after = true; }, 3);
    runtime.advance(5);
    EXPECT_EQ(scoped, std::vector<std::string>{"from the module"});
    EXPECT_EQ(unscoped, std::vector<std::string>{"from the host"});
    EXPECT_TRUE(after);
}

// One listener and one error, with two results that depend on who dispatches. With no scope
// entered the error goes to the scope's handler; with the listener's own scope entered it passes
// through to the caller.
TEST_F(ModuleScopeTest, AListenerErrorReachesModuleCodeThatDispatchedButNotTheHost) {
    int handled = 0;
    scope->setErrorHandler([&](const std::exception&, const std::string&) { ++handled; });
    {
        ModuleScope::Enter enter(scope);
        target->addEventListener("ping", [](Event&) { throw Error("listener failed", 5); });
    }
    EXPECT_NO_THROW(target->dispatchEvent("ping"));  // the host's dispatch goes on
    EXPECT_EQ(handled, 1);
    {
        ModuleScope::Enter enter(scope);  // the module's own dispatch sees its own error
        EXPECT_THROW(target->dispatchEvent("ping"), Error);
    }
    // Still 1: an error that was thrown to the module's own dispatch is not reported to the
    // handler as well.
    EXPECT_EQ(handled, 1);
}

TEST_F(ModuleScopeTest, ClassCallsFromOutsideRunInTheClassesScope) {
    auto cls = std::make_shared<ClassObject>("com.test.Thing");
    cls->declareOperation("arm", [&](const Args&) {
        // The timer throws, not the operation, so the call returns normally and the error comes
        // only with the next advance.
        runtime.setTimeout([] { throw Error("late", 3); }, 1);
        return Value();
    });
    // From here on a call runs its operation with this scope entered, which is how the timer set
    // inside comes to belong to it.
    cls->setScope(scope);
    int errors = 0;
    scope->setErrorHandler([&](const std::exception&, const std::string&) { ++errors; });
    cls->call("arm");
    runtime.advance(2);
    EXPECT_EQ(errors, 1);
    cls->call("arm");
    scope->stop();  // the timer armed from outside belongs to the class's module and ends with it
    runtime.advance(2);
    EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace rt
