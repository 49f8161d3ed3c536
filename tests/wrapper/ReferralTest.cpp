// Install-referral reporting: the bridge's answers and fallbacks, its in-memory log, and the two
// reports against a local peer: the form's encoding, once per installation, retries after refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "ServicePeer.h"
#include "TempDir.h"
#include "TestRuntime.h"
#include "kmr/extensions/ReferralExtension.h"
#include "kmr/extensions/ReferralTransmitter.h"
#include "rt/core/ClassState.h"
#include "rt/core/Runtime.h"
#include "rt/core/UrlEncoding.h"
#include "rt/ext/ExtensionRegistry.h"
#include "rt/ext/ScriptedProvider.h"
#include "rt/storage/SharedObject.h"
#include "zkgamewrapper/ALSettings.h"

using kmr::extensions::ReferralExtension;
using kmr::extensions::ReferralTransmitter;
using testsupport::ServicePeer;

namespace {

const char* kExtension = "com.kmr.extensions.referral";
// Both hosts in the descriptor point to the same local peer, so the path alone tells the two
// reports apart.
const char* kInstallLog = "/api/logInstall";
const char* kPartner = "/web_services/google_play_notification.php";

// Builds the flat list in which the extension answers getReferral, with names and values
// alternating: {"utm_source", "x", "raw_referrer", "y"} stands for two fields.
rt::Value list(std::initializer_list<const char*> items) {
    rt::List out;
    for (const char* i : items) out.emplace_back(i);
    return rt::Value(std::move(out));
}

// One peer and one storage folder last for a whole test, while launch() replaces the runtime and
// the class state. What survives from one launch to the next is therefore what was written to
// storage, and the peer's request list keeps growing across launches.
class ReferralTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = folder_.path();
        std::filesystem::create_directories(dir_);
        // The data host has no final slash and the partner host has one, yet both reports must
        // arrive at paths with a single leading slash.
        descriptor_ = "<application><description><text lang=\"dataHost\">" + peer_.base() +
                      "</text><text lang=\"partnerHost\">" + peer_.base() + "/</text></description></application>";
        // These default replies are accepted by both destinations: the install log needs exactly
        // "true", while the partner's body does not matter.
        peer_.reply(kInstallLog, "true");
        peer_.reply(kPartner, "");
    }
    void TearDown() override {
        runtime_.reset();
        rt::ExtensionRegistry::unregister(kExtension);
        rt::resetClassState();
    }
    /// A new launch on the same storage, with an extension that answers as a device would.
    std::shared_ptr<rt::ScriptedProvider> launch(const char* tag = "appebee") {
        // The old runtime is destroyed first. Assigning the new one directly would construct it
        // while the old one was still alive.
        runtime_.reset();
        rt::resetClassState();
        runtime_ = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{
            .storageDir = dir_.string(), .applicationDir = dir_.string()});
        brindlecove::zkgamewrapper::ALSettings::loadXML(descriptor_);
        auto ext = rt::ScriptedProvider::install(kExtension);
        ext->answer("getDeviceID", "dev 1");
        ext->answer("getPackageName", "com.brindlecove.sample");
        ext->answer("getReferralTag", tag);
        // The values contain a space, & and =, so a missing or doubled encoding step shows up in
        // the form.
        ext->answer("getReferral", list({"utm_source", "x y&z", "raw_referrer", "a=b&c"}));
        return ext;
    }
    /// Runs the launch's reports until both requests have ended.
    void report(const std::string& context = "googleplay") {
        ReferralExtension::run(context);
        // A failed assertion here leaves only this helper and the calling test goes on, so tests
        // also check the request counts. When nothing was sent, the condition holds at once.
        ASSERT_TRUE(ServicePeer::pumpUntil(*runtime_, [] { return ReferralTransmitter::inFlightCount() == 0; }));
    }
    // Counts over the peer's whole history, so a test with several launches compares the result
    // with a count taken earlier.
    size_t sentTo(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : peer_.requests()) n += r.path == path;
        return n;
    }
    // Undoes one layer of encoding, so a field that was encoded twice is still encoded once in the
    // result. If a name is repeated, the last value wins.
    static std::map<std::string, std::string> fields(const std::string& body) {
        std::map<std::string, std::string> out;
        for (auto& [k, v] : rt::decodeForm(body)) out[k] = v;
        return out;
    }

    ServicePeer peer_;
    std::string descriptor_;
    TempDir folder_;
    std::filesystem::path dir_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
};

TEST_F(ReferralTest, TheBridgeFallsBackWithoutItsExtensionAndWhenACallFails) {
    // No extension is installed for this first part, so each getter returns its fallback for a
    // missing extension. These differ from the fallbacks for a failing call below, for example
    // unknown(1) against unknown(2).
    runtime_ = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{.storageDir = dir_.string()});
    EXPECT_EQ(ReferralExtension::getReferralTag(), "");
    EXPECT_FALSE(ReferralExtension::getReferral().has_value());
    EXPECT_EQ(ReferralExtension::getDeviceID(), "x0000000-00000000");
    EXPECT_EQ(ReferralExtension::getPackageName(), "unknown(1)");
    ReferralExtension::setLoggingEnabled(true);
    EXPECT_TRUE(ReferralExtension::loggingEnabled()) << "the flag is set even without the extension";
    ReferralExtension::run("googleplay");
    EXPECT_EQ(peer_.count(), 0u);

    auto ext = launch();
    // The working answers from launch() are replaced by failures, so the extension is present but
    // its calls fail.
    for (const char* f : {"getReferralTag", "getReferral", "getDeviceID", "getPackageName", "init"}) ext->fail(f, "gone");
    EXPECT_EQ(ReferralExtension::getReferralTag(), "unknown(2)");
    EXPECT_EQ(ReferralExtension::getDeviceID(), "x100000-00000000");
    EXPECT_EQ(ReferralExtension::getPackageName(), "unknown(2)");
    ReferralExtension::Referral failed = {{"transmitted", "false"}};
    EXPECT_EQ(ReferralExtension::getReferral(), failed);
    ext->answer("getReferral", "utm_source=x");  // not a list
    EXPECT_EQ(ReferralExtension::getReferral(), failed);
    // With an odd number of items the last name has no partner. It is kept with no value instead
    // of being dropped.
    ext->answer("getReferral", list({"utm_source", "x", "raw_referrer"}));
    ReferralExtension::Referral odd = {{"utm_source", "x"}, {"raw_referrer", std::nullopt}};
    EXPECT_EQ(ReferralExtension::getReferral(), odd);
}

TEST_F(ReferralTest, TheLogKeepsEntriesOnlyWhileEnabledAndTruncatesForGood) {
    ReferralExtension::log({"ignored"});
    EXPECT_EQ(ReferralExtension::getLog(), "");
    ReferralExtension::setLoggingEnabled(true);
    for (const char* e : {"one", "two", "three", "four"}) ReferralExtension::log({"entry", e});
    // The parts of an entry are joined with a space, and an empty first part still gets one, which
    // gives " five".
    ReferralExtension::log({"", "five"});
    // Asking for two entries returns the newest two of five and discards the other three, so the
    // unlimited call that follows returns the same text.
    EXPECT_EQ(ReferralExtension::getLog(2), "entry four\n five");
    EXPECT_EQ(ReferralExtension::getLog(), "entry four\n five") << "the older entries are gone";
}

TEST_F(ReferralTest, TheFormCarriesTheNamedFieldsEncodedTwiceAndTheReferrersFieldsOnce) {
    launch();
    report("googleplay");
    auto requests = peer_.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(r.method, "POST");
        // A named field is encoded before the form encodes it again: a=b&c becomes a%3Db%26c and
        // then a%253Db%2526c. The ref_ fields get only the second step.
        EXPECT_NE(r.body.find("referral_data=a%253Db%2526c"), std::string::npos) << r.body;
        EXPECT_NE(r.body.find("ref_raw_referrer=a%3Db%26c"), std::string::npos) << r.body;
        auto form = fields(r.body);
        const std::pair<const char*, const char*> named[] = {{"package_name", "com.brindlecove.sample"},
                                                             {"device_id", "dev 1"},
                                                             {"referral_tag", "appebee"},
                                                             {"referral_data", "a=b&c"},
                                                             {"context", "googleplay"}};
        // fields() has removed the form's layer, so the named fields need one more decoding, while
        // ref_utm_source below is already plain.
        for (const auto& [name, value] : named) EXPECT_EQ(rt::decodeURIComponent(form[name]), value) << name;
        EXPECT_EQ(form["ref_utm_source"], "x y&z");
        // Five named fields and two ref_ fields, and nothing else.
        EXPECT_EQ(form.size(), 7u);
    }
}

TEST_F(ReferralTest, TheTagDecidesWhetherThePartnerHearsOfTheInstall) {
    // Only the exact tag "appebee" reaches the partner, and the comparison is case-sensitive. The
    // tags "null" and "" are both sent to the install log as an empty tag, while other mismatching
    // tags are sent unchanged.
    struct Case {
        const char* tag;
        size_t toPartner;
        const char* sentTag;
    } cases[] = {{"appebee", 1, "appebee"}, {"null", 0, ""}, {"", 0, ""}, {"Appebee", 0, "Appebee"},
                 {"partner-x", 0, "partner-x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Removing the folder also removes the markers of what was reported, without which the
        // later cases would send nothing.
        std::filesystem::remove_all(dir_);  // a fresh installation
        size_t before = peer_.count(), partnerBefore = sentTo(kPartner);
        launch(c.tag);
        ReferralExtension::setLoggingEnabled(true);
        report();
        if (c.toPartner == 0) {
            // The mismatch is logged, the tag itself (which names who brought the install) is not.
            auto log = ReferralExtension::getLog();
            EXPECT_NE(log.find("Referral tag mismatch:"), std::string::npos) << log;
            // An empty string is found in any text, so this check makes sense only for a tag that
            // is not empty.
            if (*c.sentTag) {
                EXPECT_EQ(log.find(c.sentTag), std::string::npos) << log;
            }
        }
        EXPECT_EQ(sentTo(kPartner) - partnerBefore, c.toPartner);
        ASSERT_EQ(peer_.count() - before, 1 + c.toPartner);
        // The two reports are in flight together and may arrive in either order.
        auto requests = peer_.requests();
        // The list still holds the requests of earlier cases, so the search begins at the first
        // one of this case.
        auto log = std::find_if(requests.begin() + static_cast<long>(before), requests.end(),
                                [](const ServicePeer::Request& r) { return r.path == kInstallLog; });
        ASSERT_NE(log, requests.end());
        EXPECT_EQ(rt::decodeURIComponent(fields(log->body)["referral_tag"]), c.sentTag);
    }
}

TEST_F(ReferralTest, EachDestinationIsReportedOnceAcrossLaunches) {
    launch();
    report();
    EXPECT_EQ(peer_.count(), 2u);
    EXPECT_TRUE(ReferralTransmitter::reported("kmr"));
    EXPECT_TRUE(ReferralTransmitter::reported("appebee"));
    // This launch resets the class state, so the markers can only come from storage.
    launch();
    report();
    EXPECT_EQ(peer_.count(), 2u) << "a second launch sends nothing";
}

TEST_F(ReferralTest, ARefusedReplyLeavesTheDestinationToTheNextLaunch) {
    // The install log accepts only a complete, successful reply whose body is exactly "true"; even
    // a trailing newline is refused. The partner accepts any body, including "error", as long as
    // the reply is successful and complete.
    struct Case {
        const char* path;
        const char* destination;
        const char* body;
        ServicePeer::Fault fault;  // HttpError: status 500; CutOff: the reply ends inside its body
        bool accepted;
    } cases[] = {
        {kInstallLog, "kmr", "true", ServicePeer::Fault::None, true},
        {kInstallLog, "kmr", "true\n", ServicePeer::Fault::None, false},
        {kInstallLog, "kmr", "false", ServicePeer::Fault::None, false},
        {kInstallLog, "kmr", "true", ServicePeer::Fault::HttpError, false},
        {kInstallLog, "kmr", "true", ServicePeer::Fault::CutOff, false},
        {kPartner, "appebee", "", ServicePeer::Fault::None, true},
        {kPartner, "appebee", "error", ServicePeer::Fault::None, true},
        {kPartner, "appebee", "", ServicePeer::Fault::HttpError, false},
        {kPartner, "appebee", "accepted", ServicePeer::Fault::CutOff, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.destination) + " " + c.body + " fault " + std::to_string(static_cast<int>(c.fault)));
        std::filesystem::remove_all(dir_);
        peer_.reply(c.path, c.body);
        launch();
        // Only this destination is asked: the other has reported already.
        {
            auto store = rt::SharedObject::getLocal(ReferralTransmitter::MARKER_STORE);
            // The other destination is marked as done, so the fault set below can only hit the
            // request under test. The flush writes the marker to storage, where the second launch
            // needs it too.
            store->data()->set(std::string(c.path) == kInstallLog ? "appebee" : "kmr", true);
            store->flush();
        }
        if (c.fault != ServicePeer::Fault::None) peer_.next(c.fault);
        size_t before = sentTo(c.path);
        report();
        ASSERT_EQ(sentTo(c.path), before + 1);
        EXPECT_EQ(ReferralTransmitter::reported(c.destination), c.accepted);
        launch();
        report();
        // An accepted report is not repeated, so the count stays at before + 1. A refused one is
        // sent again, giving before + 2, whether or not the second reply is accepted.
        EXPECT_EQ(sentTo(c.path), before + (c.accepted ? 1 : 2)) << "the next launch tries again";
        // Puts back the accepting reply for this path, so the next case starts from the defaults
        // of SetUp.
        peer_.reply(c.path, std::string(c.path) == kInstallLog ? "true" : "");
    }
}

TEST_F(ReferralTest, AnUnreachableDestinationIsTriedAgainAndNothingIsMarked) {
    // The descriptor is replaced before launch() loads it. The data host is a loopback port where
    // no connection is expected to succeed, and there is no partner host at all, so neither report
    // can reach the peer.
    descriptor_ = "<application><description><text lang=\"dataHost\">http://127.0.0.1:1</text></description></application>";
    launch();
    report();
    EXPECT_FALSE(ReferralTransmitter::reported("kmr"));
    EXPECT_FALSE(ReferralTransmitter::reported("appebee")) << "no partner address: nothing sent";
    EXPECT_EQ(peer_.count(), 0u);
}

}  // namespace
