/*
 * Drives extension contexts through a scripted provider, with no native extension involved. A test
 * installs the provider under an id, creates a context by that id, and then either calls through
 * the context or lets the provider emit statuses, which reach listeners when the context's runtime
 * advances. The registry outlasts a single test, so the fixture unregisters its id after each one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "TestRuntime.h"
#include "rt/core/Error.h"
#include "rt/core/Runtime.h"
#include "rt/ext/ExtensionContext.h"
#include "rt/ext/ScriptedProvider.h"

namespace {

class ExtensionContextTest : public ::testing::Test {
protected:
    void TearDown() override { rt::ExtensionRegistry::unregister(kId); }
    static constexpr const char* kId = "com.example.tool";
    // Exists before a test body starts, so contexts created there have a runtime to deliver on.
    rt::test::TestRuntime runtime_;
};

TEST_F(ExtensionContextTest, AbsentExtensionGivesNull) {
    EXPECT_EQ(rt::ExtensionContext::create("com.example.absent", ""), nullptr);
    auto provider = rt::ScriptedProvider::install(kId);
    EXPECT_NE(rt::ExtensionContext::create(kId, ""), nullptr);
    rt::ExtensionRegistry::unregister(kId);
    EXPECT_EQ(rt::ExtensionContext::create(kId, ""), nullptr);

    // A factory may refuse a context type.
    rt::ExtensionRegistry::registerProvider(kId, [provider](const std::string& type) {
        // A null from the factory comes out of create as a null context, just as for an id that is
        // not registered.
        return type == "ads" ? std::static_pointer_cast<rt::ExtensionProvider>(provider) : nullptr;
    });
    EXPECT_NE(rt::ExtensionContext::create(kId, "ads"), nullptr);
    EXPECT_EQ(rt::ExtensionContext::create(kId, "other"), nullptr);
}

// A call with no script is no error: it returns undefined and is recorded. A call scripted to fail
// is recorded too, which is why showAd is found at index 3.
TEST_F(ExtensionContextTest, CallsAreAnsweredRecordedOrFailed) {
    auto tool = rt::ScriptedProvider::install(kId);
    tool->answer("getDeviceId", "dev-1");
    tool->answer("add", [](const rt::Args& a) { return rt::Value(a.at(0).toInt() + a.at(1).toInt()); });
    tool->fail("showAd", "no fill", 7);
    auto ctx = rt::ExtensionContext::create(kId, "");
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->call("getDeviceId").toString(), "dev-1");
    EXPECT_EQ(ctx->call("add", {2, 3}).toInt(), 5);
    EXPECT_TRUE(ctx->call("unscripted").isUndefined());
    try {
        ctx->call("showAd", {"gameStart"});
        FAIL() << "expected the call to fail";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.message(), "no fill");
        EXPECT_EQ(e.errorID(), 7);
    }
    EXPECT_EQ(tool->callNames(), (std::vector<std::string>{"getDeviceId", "add", "unscripted", "showAd"}));
    EXPECT_EQ(tool->calls()[3].args.at(0).toString(), "gameStart");

    ctx->dispose();
    EXPECT_EQ(tool->disposedCount(), 1);
    // The answer is still scripted, so the throw comes from the context having been disposed.
    EXPECT_THROW(ctx->call("getDeviceId"), rt::Error);
}

TEST_F(ExtensionContextTest, StatusArrivesOnTheLoopNotInsideTheEmitter) {
    auto tool = rt::ScriptedProvider::install(kId);
    auto ctx = rt::ExtensionContext::create(kId, "");
    std::vector<std::string> seen;
    ctx->addEventListener(rt::StatusEvent::STATUS, [&](rt::Event& e) {
        auto& s = static_cast<rt::StatusEvent&>(e);
        seen.push_back(s.code + "/" + s.level);
    });
    // One status comes from the loop's thread and one from a native thread. Joining fixes their
    // order, so the list can be compared exactly, and neither may arrive before the advance.
    tool->emitStatus("AD_CLOSED", "info");
    std::thread native([&] { tool->emitStatus("VIDEO_DONE", "complete"); });
    native.join();
    EXPECT_TRUE(seen.empty());
    runtime_.advance(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"AD_CLOSED/info", "VIDEO_DONE/complete"}));

    // Nothing reaches a disposed context, even what was emitted before it was disposed.
    tool->emitStatus("LATE", "info");
    ctx->dispose();
    tool->emitStatus("AFTER", "info");
    runtime_.advance(0);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ExtensionContextTest, DroppedContextIsNotKeptAliveByItsProvider) {
    auto tool = rt::ScriptedProvider::install(kId);
    std::weak_ptr<rt::ExtensionContext> weak;
    {
        auto ctx = rt::ExtensionContext::create(kId, "");
        weak = ctx;
        tool->emitStatus("PENDING", "info");
    }
    // A status is still queued at this point. If the queue or the provider held a strong
    // reference, the context would survive the block.
    EXPECT_TRUE(weak.expired());
    runtime_.advance(0);  // the posted status finds nothing and does no harm
    tool->emitStatus("AFTER", "info");
    runtime_.advance(0);
}

TEST_F(ExtensionContextTest, StatusAfterItsRuntimeIsGoneReachesNothing) {
    auto tool = rt::ScriptedProvider::install(kId);
    std::shared_ptr<rt::ExtensionContext> ctx;
    int seen = 0;
    {
        // Becomes the current runtime, so the context below is bound to it and not to runtime_.
        rt::test::TestRuntime inner;
        ctx = rt::ExtensionContext::create(kId, "");
        ctx->addEventListener(rt::StatusEvent::STATUS, [&](rt::Event&) { ++seen; });
        tool->emitStatus("BEFORE", "info");
        inner.advance(0);
        EXPECT_EQ(seen, 1);
    }
    // The context outlives the runtime it was made on: a native thread must not reach that runtime.
    std::thread native([&] { tool->emitStatus("AFTER", "info"); });
    native.join();
    // Advancing the surviving runtime shows that the status was not delivered there instead.
    runtime_.advance(0);
    EXPECT_EQ(seen, 1);
    ctx->dispose();  // and nothing is left to unhook on the runtime that is gone
    tool->emitStatus("DISPOSED", "info");
    runtime_.advance(0);
    EXPECT_EQ(seen, 1);
}

}  // namespace
