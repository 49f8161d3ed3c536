// Push notifications against a scripted push library: when the manager starts, what reaches
// GameThrive, each notice, and the links that tapped notifications open.
#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "apis/ZKGameDataAPI.h"
#include "rt/core/ClassState.h"
#include "rt/core/Runtime.h"
#include "rt/ext/ExtensionRegistry.h"
#include "rt/ext/ScriptedProvider.h"
#include "rt/util/Links.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/AppContext.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/EasyPushNotificationManager.h"
#include "zkgamewrapper/WrapperState.h"

using namespace brindlecove::zkgamewrapper;
using Push = EasyPushNotificationManager;

namespace {

// This id and sender number have the shapes that PushConfiguration accepts, so a manager created
// with them stays inactive only for a reason the test itself sets up. Both come back as the first
// two arguments of initGameThrive.
const char* kAppId = "3fa85f64-5717-4562-b3fc-2c963f66afa6";
const char* kSender = "703322744261";

// Notices go in through a scripted extension, and their effects are read from two records: opened_
// for links and debug_ for log lines. Class state is reset before and after each test, because the
// manager is reached through a static INSTANCE() and would otherwise carry over.
class PushTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::resetClassState();
        configure(kAppId, kSender);
        // Links are recorded here instead of being opened. The lambda captures the fixture, so
        // TearDown has to replace it before the fixture is destroyed.
        rt::setURLOpener([this](const std::string& url) {
            opened_.push_back(url);
            return true;
        });
        sink_ = DebugLog::setSink([this](const std::string& line) { debug_ += line + "\n"; });
    }
    void TearDown() override {
        DebugLog::removeSink(sink_);
        rt::setURLOpener({});
        for (const char* id : {Push::EXTENSION_ID, "com.calvex.wrappertools"})
            rt::ExtensionRegistry::unregister(id);
        rt::resetClassState();
    }
    // The values are pasted into the XML unescaped, so they must not contain markup characters
    // such as & or <. A test that needs other values calls this again before Push::create().
    static void configure(const std::string& appId, const std::string& sender) {
        ALSettings::loadXML("<application><id>com.brindlecove.sample</id><description><text lang=\"pushAppId\">" +
                            appId + "</text><text lang=\"pushSenderId\">" + sender +
                            "</text></description></application>");
    }
    // The defaults describe a device on which push works. Call this before Push::create(), which
    // has already decided whether the manager is active by the time it returns.
    std::shared_ptr<rt::ScriptedProvider> library(bool supported = true, bool available = true) {
        auto push = rt::ScriptedProvider::install(Push::EXTENSION_ID);
        push->answer("isPushSupported", supported);
        push->answer("areNotificationsAvailable", available);
        return push;
    }
    void notice(rt::ScriptedProvider& push, const char* code, const std::string& details) {
        push.emitStatus(code, details);
        // The runtime gets its turn here, so callers can check opened_ and debug_ as soon as
        // notice() returns.
        runtime_.advance(0);
    }

    rt::test::TestRuntime runtime_;
    std::vector<std::string> opened_;
    std::string debug_;
    int sink_ = 0;
};

TEST(PushConfiguration, TheApplicationIdIsAUuidAndTheSenderTwelveDigits) {
    // Letter case does not matter. Each rejected id breaks one thing: a last group of 11 digits
    // instead of 12, an x in place of the first hyphen, a g among the hex digits, or no text at
    // all.
    const std::pair<const char*, bool> ids[] = {
        {"3fa85f64-5717-4562-b3fc-2c963f66afa6", true}, {"3FA85F64-5717-4562-B3FC-2C963F66AFA6", true},
        {"3fa85f64-5717-4562-b3fc-2c963f66afa", false}, {"3fa85f64x5717-4562-b3fc-2c963f66afa6", false},
        {"3fa85f64-5717-4562-b3fc-2c963f66afg6", false}, {"", false}};
    for (const auto& [id, ok] : ids) EXPECT_EQ(Push::isApplicationId(id), ok) << id;
    // The rejected senders have 11 digits, 13 digits, a letter in the twelfth place, and nothing.
    const std::pair<const char*, bool> senders[] = {
        {"703322744261", true}, {"70332274426", false}, {"7033227442610", false}, {"70332274426a", false}, {"", false}};
    for (const auto& [sender, ok] : senders) EXPECT_EQ(Push::isSenderNumber(sender), ok) << sender;
}

TEST_F(PushTest, ItStaysInactiveWithoutSupportNotificationsOrItsConfiguration) {
    // Each row takes away one precondition and leaves the others in place. In the first row no
    // extension is installed, so its supported and available values are not used.
    struct Case {
        bool extension, supported, available;
        const char* appId;
        const char* line;
    } cases[] = {
        {false, true, true, kAppId, "Push is not supported or is turned off..."},
        {true, false, true, kAppId, "Push is not supported or is turned off..."},
        {true, true, false, kAppId, "Push is not supported or is turned off..."},
        {true, true, true, "placeholder", "Push is not configured"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line + std::string(c.appId));
        configure(c.appId, kSender);
        // The log grows over the whole test, so it is emptied to make sure the line found below
        // comes from this case.
        debug_.clear();
        std::shared_ptr<rt::ScriptedProvider> push;
        if (c.extension) push = library(c.supported, c.available);
        auto manager = Push::create();
        EXPECT_EQ(Push::INSTANCE(), manager);
        EXPECT_FALSE(manager->active());
        EXPECT_NE(debug_.find(c.line), std::string::npos) << debug_;
        EXPECT_EQ(debug_.find("placeholder"), std::string::npos) << "the configuration is not logged";
        if (push) {
            EXPECT_EQ(push->count("initGameThrive"), 0);
            // An active manager opens an https link from this notice, so an empty opened_ shows
            // that the notice was ignored and not that the link was refused.
            notice(*push, Push::RESUMED_FROM_NOTIFICATION, R"j({"custom":{"link":"https://example.org/x"}})j");
        }
        EXPECT_TRUE(opened_.empty()) << "an inactive manager ignores every notice";
        rt::ExtensionRegistry::unregister(Push::EXTENSION_ID);
    }
}

TEST_F(PushTest, AnActiveManagerRegistersWithGameThriveOnce) {
    auto push = library();
    auto manager = Push::create();
    EXPECT_TRUE(manager->active());
    ASSERT_EQ(push->count("initGameThrive"), 1);
    // This reads the last call made to the extension, so it relies on initGameThrive being the
    // final thing create() asks of it.
    const auto& args = push->calls().back().args;
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0].toString(), kAppId);
    EXPECT_EQ(args[1].toString(), kSender);
    // The type is checked as well as the value, so a string or number that merely converts to true
    // does not pass.
    EXPECT_TRUE(args[2].isBoolean() && args[2].toBoolean());
    // The log may say that a token was registered but must not contain the token. A failure is
    // logged as id=message, here 7=SERVICE_NOT_AVAILABLE.
    notice(*push, Push::TOKEN_REGISTERED, R"j({"token":"APA91bSECRET"})j");
    notice(*push, Push::TOKEN_REGISTRATION_FAILED, R"j({"errorId":7,"message":"SERVICE_NOT_AVAILABLE"})j");
    EXPECT_NE(debug_.find("the device token was registered"), std::string::npos);
    EXPECT_NE(debug_.find("reg failed: 7=SERVICE_NOT_AVAILABLE"), std::string::npos);
    EXPECT_EQ(debug_.find("APA91bSECRET"), std::string::npos);
}

TEST_F(PushTest, OnlyATappedOrDismissedNotificationOpensItsLink) {
    WrapperState::ctx = AppContext::fromSetting("googleplay");
    // The first three rows carry the same kind of details, so only the notice code decides whether
    // the link opens. The rest cover a missing link, two refused schemes, a link that is a number,
    // details that are not JSON, and a token notice that happens to hold a link.
    struct Case {
        const char* notice;
        const char* details;
        const char* opened;  // null: nothing
    } cases[] = {
        {Push::RESUMED_FROM_NOTIFICATION, R"j({"payload":"p","badge":1,"title":"Back!","custom":{"link":"https://example.org/a"}})j",
         "https://example.org/a"},
        {Push::ALERT_DISMISSED, R"j({"payload":"p","badge":0,"title":"t","custom":{"link":"https://example.org/b"}})j",
         "https://example.org/b"},
        {Push::RECEIVED_IN_FRONT, R"j({"payload":"p","badge":1,"title":"t","custom":{"link":"https://example.org/c"}})j",
         nullptr},
        {Push::RESUMED_FROM_NOTIFICATION, R"j({"payload":"p","custom":{"other":"x"}})j", nullptr},
        {Push::RESUMED_FROM_NOTIFICATION, R"j({"custom":{"link":"javascript://alert(1)"}})j", nullptr},
        {Push::RESUMED_FROM_NOTIFICATION, R"j({"custom":{"link":"file:///etc/passwd"}})j", nullptr},
        {Push::RESUMED_FROM_NOTIFICATION, R"j({"custom":{"link":42}})j", nullptr},
        {Push::RESUMED_FROM_NOTIFICATION, R"j(not json {"custom":{"link":"https://example.org/d"}})j", nullptr},
        {Push::TOKEN_REGISTERED, R"j({"custom":{"link":"https://example.org/e"}})j", nullptr},
    };
    auto push = library();
    Push::create();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.notice) + " " + c.details);
        opened_.clear();
        notice(*push, c.notice, c.details);
        if (c.opened) {
            // Comparing the whole list also proves that the link was opened once and not twice.
            EXPECT_EQ(opened_, std::vector<std::string>{c.opened});
        } else {
            EXPECT_TRUE(opened_.empty());
        }
    }
}

TEST_F(PushTest, ANabiLinkOpensTheNabiStoreAndNoPayloadIsLoggedWhole) {
    WrapperState::ctx = AppContext::fromSetting("nabi");
    auto tools = rt::ScriptedProvider::install("com.calvex.wrappertools");
    auto push = library();
    Push::create();
    // The marked text sits in both the payload and the coupon value. The title and the name of the
    // custom field may be logged, but neither of those values may be.
    notice(*push, Push::RESUMED_FROM_NOTIFICATION,
           R"j({"payload":"{\"secret\":\"s3cr3t-payload\"}","badge":2,"title":"New level","custom":{"link":"nabidetails://com.brindlecove.other","coupon":"s3cr3t-coupon"}})j");
    ASSERT_EQ(tools->count("launchNabiStore"), 1);
    EXPECT_EQ(tools->calls().back().args.at(0).toString(), "com.brindlecove.other");
    EXPECT_NE(debug_.find("New level"), std::string::npos);
    EXPECT_NE(debug_.find("coupon: "), std::string::npos);
    EXPECT_EQ(debug_.find("s3cr3t"), std::string::npos) << debug_;
}

}  // namespace
