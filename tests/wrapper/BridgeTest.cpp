// The native bridges the start-up relies on: fallbacks without their extension, answers with it.
#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "calvex/wrappertools/WrapperTools.h"
#include "kmr/extensions/ReferralExtension.h"
#include "kmr/kudi/KUDI.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/ext/ExtensionRegistry.h"
#include "rt/ext/ScriptedProvider.h"
#include "zknotifyservice/ZKNotifyExtension.h"

namespace {

// Each test gets its own runtime, but extension providers are registered through static calls
// outside the fixture, so a provider installed by one test would still answer in the next unless
// it is taken out here.
class BridgeTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Every id is unregistered whether or not the test installed it. A test that installs a
        // provider under a further id must add it to this list.
        for (const char* id : {"com.kmr.kudi", "com.kmr.extensions.referral", "com.calvex.wrappertools",
                               "com.brindlecove.zknotifyservice"}) {
            rt::ExtensionRegistry::unregister(id);
        }
    }
    rt::test::TestRuntime runtime_;
};

TEST_F(BridgeTest, IdsFallBackWhenTheExtensionIsMissingOrFails) {
    using kmr::extensions::ReferralExtension;
    using kmr::kudi::KUDI;
    // Without the extension the hashed id of this install stands in for "unknown".
    EXPECT_EQ(KUDI::getKUDI(), calvex::wrappertools::WrapperTools::getDeviceID());
    // The same length as the "x0000000-00000000" form: 1 + 7 + 1 + 8 characters.
    EXPECT_EQ(KUDI::getKUDI().size(), 17u);
    EXPECT_EQ(KUDI::getPackageName(), "unknown");
    EXPECT_EQ(ReferralExtension::getDeviceID(), "x0000000-00000000");
    ReferralExtension::run("googleplay");  // nothing at all without the extension

    // A bridge opens its context once per run: the extensions below belong to a new run.
    rt::test::TestRuntime next;
    // Installed only after the new runtime exists, because the calls above already settled for the
    // fallbacks in the first run.
    auto kudi = rt::ScriptedProvider::install("com.kmr.kudi");
    kudi->answer("getKUDI", "device-7");
    kudi->fail("getPackageName", "broken");
    EXPECT_EQ(KUDI::getKUDI(), "device-7");
    // A provider that fails gives an empty name, whereas a missing one gives "unknown".
    EXPECT_EQ(KUDI::getPackageName(), "");
    auto referral = rt::ScriptedProvider::install("com.kmr.extensions.referral");
    referral->answer("getDeviceID", 42);  // not a text: counts as failed
    // The digit after the x tells the cases apart: 1 for an extension that failed, 0 for one that
    // is missing.
    EXPECT_EQ(ReferralExtension::getDeviceID(), "x100000-00000000");
}

TEST_F(BridgeTest, TheNativeLogGoesToTheToolExtensionWhenThereIsOne) {
    std::vector<std::string> runtimeLog;
    // The sink writes to a local vector by reference, so it must be removed before the test
    // returns. The tag filter keeps other log lines out of the comparison.
    int sink = rt::addLogSink([&](rt::LogLevel, std::string_view tag, std::string_view m) {
        if (tag == "T") runtimeLog.emplace_back(m);
    });
    calvex::wrappertools::WrapperTools::logDebug("T", "before");
    rt::test::TestRuntime next;
    auto tools = rt::ScriptedProvider::install("com.calvex.wrappertools");
    // The failure must neither reach the caller nor send the line back to the runtime log, which
    // is why only "before" is expected there.
    tools->fail("logError", "native log is full");
    calvex::wrappertools::WrapperTools::logDebug("T", "after");
    calvex::wrappertools::WrapperTools::logError("T", "ignored failure");
    rt::removeLogSink(sink);
    EXPECT_EQ(runtimeLog, std::vector<std::string>{"before"});
    ASSERT_EQ(tools->count("logDebug"), 1);
    EXPECT_EQ(tools->calls().front().args.at(1).toString(), "after");
}

TEST_F(BridgeTest, PollChannelsMustBeLettersDigitsOrUnderscores) {
    auto poll = rt::ScriptedProvider::install("com.brindlecove.zknotifyservice");
    // The empty channel passes too. The last entry ends in a UTF-8 letter outside ASCII, which is
    // refused although it is a letter.
    const std::pair<const char*, bool> channels[] = {{"puzzles_2", true},  {"", true},
                                                     {"two words", false}, {"a.b", false},
                                                     {"a-b", false},       {"caf\xC3\xA9", false}};
    for (const auto& [channel, passes] : channels) {
        brindlecove::zknotifyservice::ZKNotifyExtension ext;
        if (passes) {
            EXPECT_NO_THROW(ext.checkPollService(channel, "amazon")) << channel;
        } else {
            EXPECT_THROW(ext.checkPollService(channel, "amazon"), rt::Error) << channel;
        }
    }
    // Only the two valid channels reach the provider; the other four throw before the call. Six
    // extension objects still initialise it just once, since they share one context per run.
    EXPECT_EQ(poll->count("checkPollService"), 2);
    EXPECT_EQ(poll->count("initExtension"), 1);
}

}  // namespace
