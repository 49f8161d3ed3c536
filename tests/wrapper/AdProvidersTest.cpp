// The providers against their scripted networks: a failure gives exactly one backup, a shown advert
// or a stray report none, and each rewarded outcome exactly one message to the game.
#include "AdFixture.h"
#include "ScriptedAdNetwork.h"
#include "rt/display/Stage.h"
#include "rt/json/Json.h"
#include "zkgamewrapper/adservices/AppNextAd.h"
#include "zkgamewrapper/adservices/HualeAd.h"

#include <cmath>
#include <functional>

using namespace adtest;

namespace {

// The tests share one rhythm: script a network, create its provider, emit a status, advance the
// runtime by 0 so that the provider has handled it, then read shows_ or gameMessages(). A status
// emitted without that advance must not be counted on in the next check.
class AdProvidersTest : public AdFixture {
protected:
    /// The network's provider, picked first by the network mode, with a hand-made backup that the
    /// walk by place reaches (two providers are always swapped: the backup stands second).
    std::shared_ptr<IntersitialAdBase> withBackup(ScriptedAdNetwork& net) {
        // The backup is added before the network's provider, and the weights are read after both
        // exist, so the network named in them already has its provider.
        backup_ = add("backup");
        auto provider = net.create();
        manager()->readWeights(R"({"network":")" + net.name + R"("})");
        // The ready report is handled before the caller asks for an advert; a test that needs a
        // network not yet ready has to do these steps itself, as the Fuse test does.
        net.ready(*net.sdk);
        runtime_->advance(0);
        return provider;
    }
    // Matches the whole entry, provider name and place, so the tests have to ask for place "L". It
    // counts since shows_ was last cleared, which is why the loops over networks clear it on each
    // turn.
    int backups() const { return static_cast<int>(std::count(shows_.begin(), shows_.end(), "backup@L")); }
    // Replaced by each withBackup() call or set by the test itself; holding it here keeps the
    // hand-made provider alive while the adverts are counted.
    std::shared_ptr<HandAd> backup_;
};

// Names that ScriptedAdNetwork::make() takes. AppNext and Huale are not here: the start test
// installs those two by their extension ids instead.
const char* const kInterstitialNetworks[] = {"admob",  "adbudiz",  "fusebox",  "gamehouse", "chartboost",
                                             "heyzap", "mobilecore", "applovin", "vungle",    "mediabrix"};

/// A network's calls as "name(arg,arg)", lists in brackets.
std::string rendered(const rt::ScriptedProvider& sdk) {
    // A std::function and not auto, because the lambda calls itself for lists inside lists and so
    // needs a type that is known before its own body.
    std::function<std::string(const rt::Value&)> text = [&](const rt::Value& v) {
        if (!v.isList()) return v.toString();
        std::string out = "[";
        // A size over 1 means something already follows the opening bracket. For a list of 1 and
        // 2, out goes from "[" to "[1" without a comma, then to "[1,2".
        for (const auto& e : *v.asList()) out += (out.size() > 1 ? "," : "") + text(e);
        return out + "]";
    };
    std::string out;
    for (const auto& c : sdk.calls()) {
        std::string args;
        // Two arguments unit-1 and true give "unit-1,true", while a call without arguments keeps
        // its empty brackets, as in "isSupported()".
        for (const auto& a : c.args) args += (args.empty() ? "" : ",") + text(a);
        out += (out.empty() ? "" : " ") + c.name + "(" + args + ")";
    }
    return out;
}

// The calls are compared as one string, so an extra, missing or reordered call fails just as a
// wrong argument does.
TEST_F(AdProvidersTest, EachNetworkIsStartedAndAskedWithTheValuesItsSettingsAndRulesFix) {
    struct Case {
        const char* kind;
        const char* calls;  // from set-up to one advert request
    };
    // MobileCore and MediaBrix have no row; the first arguments they send are checked in their own
    // tests at the end.
    const Case cases[] = {
        {"admob", "isSupported() init(unit-1) getVersion() loadInterstitial(unit-1,true)"},
        {"appnext", "init(apn-1) showPopup()"},
        {"huale", "showAd(2,102)"},
        {"adbudiz", "cacheAds() setAndroidPublisherKey(air.com.brindlecove.sample) showAd()"},
        {"fusebox", "startSession(fuse-key) checkAdAvailable()"},
        {"gamehouse", "isSupported() create(gh-1) requestInterstitials() present(interstitial)"},
        {"chartboost", "init(cb-app,cb-sig) showInterstitial()"},
        {"heyzap", "start(0) showInterstitial()"},
        {"applovin", "setSdkKey(LOVKEY) initialize() preloadRewardedVideo() loadAndShowInterstitial()"},
        {"vungle", "isSupported() create([vun-1]) setBackButtonEnabled(true) isAdAvailable() displayAd()"},
    };
    for (const auto& c : cases) {
        freshStart();
        // One block serves all the rows, and the expected calls show which value each network
        // picks out: "adm" gives admob's unit-1, "vun" gives vungle's list [vun-1]. The arguments
        // of huale, adbudiz and heyzap come from none of these texts.
        settings(R"(<text lang="adm">unit-1</text><text lang="apn">apn-1</text><text lang="fus">fuse-key</text>)"
                 R"(<text lang="gho">gh-1</text><text lang="cbi">cb-app</text><text lang="cbs">cb-sig</text>)"
                 R"(<text lang="vun">vun-1</text><text lang="applovinSdkKey">LOVKEY</text>)");
        std::unique_ptr<ScriptedAdNetwork> net;
        std::shared_ptr<rt::ScriptedProvider> sdk;
        std::shared_ptr<IntersitialAdBase> provider;
        const std::string kind = c.kind;
        // These two are installed directly by extension id, before their provider is created. net
        // stays null for them, which the clean-up at the end of the loop goes by.
        if (kind == "appnext" || kind == "huale") {
            const char* id = kind == "appnext" ? ads::AppNextAd::kExtensionId : ads::HualeAd::kExtensionId;
            sdk = rt::ScriptedProvider::install(id);
            // The two create() calls return pointers to different classes, which a conditional
            // expression cannot join. Casting one to the base type lets the other convert to it.
            provider = kind == "appnext" ? std::static_pointer_cast<IntersitialAdBase>(ads::AppNextAd::create())
                                         : ads::HualeAd::create();
        } else {
            net = ScriptedAdNetwork::make(kind);
            sdk = net->sdk;
            provider = net->create();
            net->ready(*sdk);
            runtime_->advance(0);
        }
        // Asked directly and not through the manager, so the choice of a provider plays no part in
        // the recorded calls.
        provider->showAd("L");
        EXPECT_EQ(rendered(*sdk), c.calls) << kind;
        // The key values from the settings must not turn up in any debug line, not even as part of
        // a longer one.
        for (const auto& l : debug_)
            for (const char* secret : {"fuse-key", "LOVKEY", "cb-sig"})
                EXPECT_EQ(l.find(secret), std::string::npos) << kind << ": " << l;
        // The extensions installed by hand are taken out by hand, so that the next row does not
        // find them registered.
        if (!net) rt::ExtensionRegistry::unregister(kind == "appnext" ? ads::AppNextAd::kExtensionId
                                                                      : ads::HualeAd::kExtensionId);
    }
}

// Checks both halves of the rule for each network: the first failure moves the request on to the
// backup, and a repeated failure finds no request left to move.
TEST_F(AdProvidersTest, AFailureGivesExactlyOneBackupAndALaterOneNone) {
    for (const char* kind : kInterstitialNetworks) {
        freshStart();
        shows_.clear();
        settings("");
        auto net = ScriptedAdNetwork::make(kind);
        auto provider = withBackup(*net);
        // Some networks report their failure before an advert is asked for, and the request then
        // has to go on to the backup by itself. The others fail while the request is waiting. Both
        // orders must end in one backup.
        if (net->failsBeforeTheRequest) net->fail(*net->sdk);
        IntersitialAdManager::showAd("L");
        if (!net->failsBeforeTheRequest) net->fail(*net->sdk);
        runtime_->advance(0);
        EXPECT_EQ(backups(), 1) << kind;
        // The backup's show does not make it the current network; that stays the provider picked
        // first.
        EXPECT_EQ(manager()->currentNetwork(), provider) << kind;
        // The same failure again, long after: the request no longer waits on this network.
        net->fail(*net->sdk);
        runtime_->advance(0);
        EXPECT_EQ(backups(), 1) << kind;
    }
}

// Here the call into the network fails itself, where the test before had a failure reported by a
// status.
TEST_F(AdProvidersTest, AShowThatTheNetworkRefusesGivesExactlyOneBackup) {
    struct Case {
        const char* kind;
        const char* call;
    };
    // The call that is refused differs in kind: for fusebox it is the availability question, for
    // mobilecore the offer wall, for gamehouse the presenting of an advert requested earlier.
    const Case cases[] = {{"admob", "loadInterstitial"},  {"adbudiz", "showAd"},
                          {"fusebox", "checkAdAvailable"}, {"gamehouse", "present"},
                          {"chartboost", "showInterstitial"}, {"heyzap", "showInterstitial"},
                          {"mobilecore", "showOfferWall"},  {"applovin", "loadAndShowInterstitial"},
                          {"vungle", "displayAd"},          {"mediabrix", "show"}};
    for (const auto& c : cases) {
        rt::resetClassState();
        shows_.clear();
        settings("");
        auto net = ScriptedAdNetwork::make(c.kind);
        withBackup(*net);
        net->sdk->emitStatus("onAdReady", "Android_Flex");  // MediaBrix's interstitial zone; others ignore it
        runtime_->advance(0);
        // Set only after the provider has started, so that its set-up calls run normally and the
        // refusal meets the advert request alone.
        net->sdk->fail(c.call, "refused");
        IntersitialAdManager::showAd("L");
        runtime_->advance(0);
        EXPECT_EQ(backups(), 1) << c.kind;
        // A refused call is still counted, so 1 shows both that the provider reached it and that
        // it did not try again.
        EXPECT_EQ(net->sdk->count(c.call), 1) << c.kind;
    }
}

TEST_F(AdProvidersTest, AdMobWithoutItsExtensionIsStillPickedAndGoesOnElsewhereAtOnce) {
    settings(R"(<text lang="adm">unit</text>)");
    backup_ = add("backup");
    // No scripted network is made, so the extension is absent while the unit setting is present.
    // The returned pointer is dropped: creating the provider is enough for the manager to pick it.
    brindlecove::zkgamewrapper::adservices::AdMobAd::create();
    IntersitialAdManager::showAd("L");
    EXPECT_EQ(manager()->currentNetwork()->networkName, "admob");
    // Checked without advancing the runtime, so the backup has to come within the showAd() call
    // itself.
    EXPECT_EQ(backups(), 1);
}

// The counterpart of the failure test: once the network reports a shown advert, the request is
// closed and the same failure must find nothing to pass on.
TEST_F(AdProvidersTest, AShownAdvertEndsTheRequestSoALaterFailureShowsNothing) {
    for (const char* kind : kInterstitialNetworks) {
        freshStart();
        shows_.clear();
        settings("");
        auto net = ScriptedAdNetwork::make(kind);
        if (!net->shown) continue;  // MobileCore and MediaBrix say nothing when they show
        withBackup(*net);
        IntersitialAdManager::showAd("L");
        net->shown(*net->sdk);
        runtime_->advance(0);
        // Networks that fail ahead of a request report the failure twice here, the others once;
        // none of these reports may bring a backup.
        if (net->failsBeforeTheRequest) net->fail(*net->sdk);
        net->fail(*net->sdk);
        runtime_->advance(0);
        EXPECT_EQ(backups(), 0) << kind;
    }
}

// Walks through three states: no session yet, so the request goes on at once; session started, so
// availability is asked for first; advert shown, so a late answer is ignored.
TEST_F(AdProvidersTest, FuseAsksForABackupAtOnceBeforeItsSessionAndOtherwiseAsksFirst) {
    settings("");
    auto net = ScriptedAdNetwork::make("fusebox");
    // withBackup() is not used because it reports the network ready, and the first request must
    // come before the session has started.
    backup_ = add("backup");
    auto fuse = std::static_pointer_cast<brindlecove::zkgamewrapper::adservices::FuseBoxAd>(net->create());
    manager()->readWeights(R"({"network":"fusebox"})");
    IntersitialAdManager::showAd("L");
    EXPECT_EQ(backups(), 1);
    EXPECT_EQ(net->sdk->count("checkAdAvailable"), 0);
    net->ready(*net->sdk);
    runtime_->advance(0);
    IntersitialAdManager::showAd("L");
    EXPECT_EQ(net->sdk->count("checkAdAvailable"), 1);
    // The flag is set between the availability question and its answer. The answer leads to showAd
    // and clears it, and that cleared flag is what makes the later "not available" harmless.
    EXPECT_TRUE(fuse->adRequested());
    net->shown(*net->sdk);
    runtime_->advance(0);
    EXPECT_EQ(net->sdk->count("showAd"), 1);
    EXPECT_FALSE(fuse->adRequested());
    // A stray "not available" after the show asks for nothing.
    net->sdk->emitStatus("AdAvailabilityRequestAdNotAvialable", "");
    runtime_->advance(0);
    EXPECT_EQ(backups(), 1);
    // Shows that the stray status did reach the provider and was turned down, so the unchanged
    // backup count is not owed to a status nobody handled.
    EXPECT_EQ(logged("Fusebox, An ad was not requested so we don't to a backup"), 1);
}

// Both kinds of advert report through the same "adLoad" status, and its "type" tells them apart. A
// rewarded failure must neither bring a backup nor use up an open interstitial request.
TEST_F(AdProvidersTest, AppLovinAsksForABackupOnlyForTheInterstitialItRequested) {
    settings("");
    auto net = ScriptedAdNetwork::make("applovin");
    withBackup(*net);
    // A rewarded load that fails, with no interstitial asked for: no backup.
    net->sdk->emitStatus("adLoad", R"({"success":false,"type":"rewardedVideo","error":204})");
    runtime_->advance(0);
    IntersitialAdManager::showAd("L");
    // This one arrives while the interstitial is waiting. Were the type ignored, it would bring
    // the backup here, and the count of 0 below would fail.
    net->sdk->emitStatus("adLoad", R"({"success":false,"type":"rewardedVideo","error":-1})");
    runtime_->advance(0);
    EXPECT_EQ(backups(), 0);
    net->fail(*net->sdk);
    runtime_->advance(0);
    EXPECT_EQ(backups(), 1);
    EXPECT_EQ(net->sdk->count("loadAndShowInterstitial"), 1);
}

// Runs the rewarded path through the manager from availability to outcome, once with a reward and
// once without for each network that offers it.
TEST_F(AdProvidersTest, EachRewardedOutcomeGivesTheGameExactlyOneMessage) {
    struct Case {
        const char* kind;
        bool rewarded;
        const char* message;
    };
    const Case cases[] = {
        {"applovin", true, "rewardVideoComplete"},  {"applovin", false, "rewardVideoFail"},
        {"vungle", true, "rewardVideoComplete"},    {"vungle", false, "rewardVideoFail"},
        {"mediabrix", true, "rewardVideoComplete"}, {"mediabrix", false, "rewardVideoFail"},
    };
    for (const auto& c : cases) {
        freshStart();
        debug_.clear();
        settings("");
        auto net = ScriptedAdNetwork::make(c.kind);
        net->create();
        net->ready(*net->sdk);
        runtime_->advance(0);
        // The availability must hold before the request means anything; being an ASSERT, a failure
        // here ends the test and the remaining rows are not run.
        ASSERT_TRUE(IntersitialAdManager::isRewardedVideoAvailable()) << c.kind;
        IntersitialAdManager::requestRewardedVideo();
        c.rewarded ? net->reward() : net->noReward();
        runtime_->advance(0);
        // The whole list is compared, so a second message fails as surely as a wrong one.
        EXPECT_EQ(gameMessages(), std::vector<std::string>{c.message}) << c.kind << " " << c.rewarded;
    }
}

// The video was available when asked about but fails at the moment of playing. The game must still
// get its one answer, as no later report from the network will bring it.
TEST_F(AdProvidersTest, ARewardedVideoThatCannotPlayTellsTheGameItFailed) {
    struct Case {
        const char* kind;
        std::function<void(rt::ScriptedProvider&)> breakIt;  // after the availability question
    };
    // Each network breaks at another point: vungle's answer turns to "not available", while
    // applovin and mediabrix fail in the call that would show the video.
    const Case cases[] = {
        {"vungle", [](rt::ScriptedProvider& sdk) { sdk.answer("isAdAvailable", false); }},
        {"applovin", [](rt::ScriptedProvider& sdk) { sdk.fail("showRewardedVideo", "no video"); }},
        {"mediabrix", [](rt::ScriptedProvider& sdk) { sdk.fail("show", "zone gone"); }},
    };
    for (const auto& c : cases) {
        freshStart();
        debug_.clear();
        settings("");
        auto net = ScriptedAdNetwork::make(c.kind);
        net->create();
        net->ready(*net->sdk);
        runtime_->advance(0);
        ASSERT_TRUE(IntersitialAdManager::isRewardedVideoAvailable()) << c.kind;
        c.breakIt(*net->sdk);
        IntersitialAdManager::requestRewardedVideo();
        runtime_->advance(0);
        EXPECT_EQ(gameMessages(), std::vector<std::string>{"rewardVideoFail"}) << c.kind;
    }
}

// The second call finds the zone used up and answers the game at once, with no advance of the
// runtime. The first call gives no message of its own, as its video is never reported closed, and
// the show count stays at 1.
TEST_F(AdProvidersTest, MediaBrixNotReadyAnyMoreTellsTheGameItFailed) {
    settings("");
    auto net = ScriptedAdNetwork::make("mediabrix");
    auto mediabrix = net->create();
    net->ready(*net->sdk);
    runtime_->advance(0);
    mediabrix->showRewardedVideo();  // plays: the zone is no longer ready
    mediabrix->showRewardedVideo();
    EXPECT_EQ(gameMessages(), std::vector<std::string>{"rewardVideoFail"});
    EXPECT_EQ(net->sdk->count("show"), 1);
}

// The limit is strict: 27 of 30 is exactly 0.9 and fails, 28 of 30 is about 0.93 and passes. A
// length that is zero, negative or not a number never counts as watched, whatever was viewed.
TEST_F(AdProvidersTest, VungleCountsAVideoWatchedOverNinetyPercentOfAPositiveLength) {
    struct Case {
        double watched, length;
        bool complete;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {27, 30, false}, {28, 30, true}, {30, 30, true},  {0, 30, false},
        {5, 0, false},   {0, 0, false},  {nan, 30, false}, {10, nan, false}, {10, -5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(brindlecove::zkgamewrapper::adservices::VungleAd::watchedEnough(c.watched, c.length), c.complete)
            << c.watched << " of " << c.length;
    // A report of length 0 through the network, as it would arrive.
    settings("");
    auto net = ScriptedAdNetwork::make("vungle");
    auto vungle = net->create();
    vungle->showRewardedVideo();
    // In floating point 12 / 0 is infinity, which is over any limit, so the length has to be
    // tested as well as the ratio.
    net->sdk->emitStatus("adViewed", R"({"watched":12,"length":0})");
    runtime_->advance(0);
    EXPECT_EQ(gameMessages(), std::vector<std::string>{"rewardVideoFail"});
}

// A pending video and an interstitial share the "adViewed" report. Once the interstitial has taken
// over, even a full 30 of 30 must not be taken for the earlier video's reward.
TEST_F(AdProvidersTest, VunglesPendingRewardClearedByAnAdvertTellsTheGameOnceAndAViewedAdvertNothing) {
    settings("");
    auto net = ScriptedAdNetwork::make("vungle");
    auto vungle = net->create();
    vungle->showRewardedVideo();
    IntersitialAdManager::showAd("L");  // the interstitial takes the place of the pending video
    // The failure is told inside the showAd() call, before the runtime is advanced; the same list
    // is expected again after the report, so nothing was added.
    EXPECT_EQ(gameMessages(), std::vector<std::string>{"rewardVideoFail"});
    net->sdk->emitStatus("adViewed", R"({"watched":30,"length":30})");
    runtime_->advance(0);
    EXPECT_EQ(gameMessages(), std::vector<std::string>{"rewardVideoFail"});
    EXPECT_EQ(net->sdk->count("displayAd"), 1);
    EXPECT_EQ(net->sdk->count("displayIncentivizedAd"), 1);
}

// The preload count goes from 1 at creation to 2 after the unrewarded outcome and 3 after the
// rewarded one. A show uses up the loaded video, so the provider is unavailable until the next
// ready report.
TEST_F(AdProvidersTest, AppLovinPreloadsAtStartAndAfterEveryOutcomeAndIsNotReadyAfterAShow) {
    settings("");
    auto net = ScriptedAdNetwork::make("applovin");
    auto applovin = net->create();
    EXPECT_EQ(net->sdk->count("preloadRewardedVideo"), 1);
    net->ready(*net->sdk);
    runtime_->advance(0);
    EXPECT_TRUE(applovin->isRewardedVideoAvailable());
    applovin->showRewardedVideo();
    EXPECT_FALSE(applovin->isRewardedVideoAvailable());
    net->noReward();
    runtime_->advance(0);
    EXPECT_EQ(net->sdk->count("preloadRewardedVideo"), 2);
    // Without a second ready report the next show would have no loaded video to play.
    net->ready(*net->sdk);
    runtime_->advance(0);
    applovin->showRewardedVideo();
    net->reward();
    runtime_->advance(0);
    EXPECT_EQ(net->sdk->count("preloadRewardedVideo"), 3);
    // The extra brackets keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(gameMessages(), (std::vector<std::string>{"rewardVideoFail", "rewardVideoComplete"}));
}

// Follows the rewarded zone from initialize to load, show, close and the next load, then checks
// that stage events are passed on as pause, resume and destroy.
TEST_F(AdProvidersTest, MediaBrixLoadsItsRewardedZoneAgainAfterEveryCloseAndFollowsTheApplication) {
    auto stage = rt::Stage::create(100, 100);
    // The stage is set before the provider is created, so there is one for it to follow from the
    // start.
    runtime_->setStage(stage);
    settings(R"(<text lang="mbr">mb-id</text><text lang="mediaBrixManifest">https://mediabrix.invalid/manifest/</text>)");
    auto net = ScriptedAdNetwork::make("mediabrix");
    auto mediabrix = net->create();
    ASSERT_EQ(net->sdk->count("initialize"), 1);
    EXPECT_EQ(net->sdk->calls().front().args.at(1).toString(), "mb-id");
    EXPECT_FALSE(mediabrix->isRewardedVideoAvailable());
    net->ready(*net->sdk);
    runtime_->advance(0);
    // Nothing is loaded until the network reports ready; the last recorded call is then the load,
    // with the zone first and an object of texts second.
    ASSERT_EQ(net->sdk->count("load"), 1);
    auto load = net->sdk->calls().back();
    EXPECT_EQ(load.args.at(0).toString(), "Android_Rewards");
    EXPECT_EQ(load.args.at(1).get("title").toString(), "Level Complete!");
    mediabrix->showRewardedVideo();
    net->noReward();
    runtime_->advance(0);
    // A close without a reward loads the zone again too, so the next video does not depend on how
    // the last one ended.
    EXPECT_EQ(net->sdk->count("load"), 2);
    stage->dispatchEvent(rt::Event::DEACTIVATE);
    stage->dispatchEvent(rt::Event::ACTIVATE);
    EXPECT_EQ(net->sdk->count("pause"), 1);
    EXPECT_EQ(net->sdk->count("resume"), 1);
    // Leaving and returning to the application must not tear the network down; only the exiting
    // event below does.
    EXPECT_EQ(net->sdk->count("destroy"), 0);
    stage->dispatchEvent(rt::Event::EXITING);
    EXPECT_EQ(net->sdk->count("destroy"), 1);
    runtime_->setStage(nullptr);
}

// Each "game_end" shows the advert again without remembering the one before. Another state hides
// it, but only after the network has said that it is showing.
TEST_F(AdProvidersTest, MobileCoresStickyAdvertShowsAtEveryGameEndAndHidesOnlyWhenShowing) {
    settings(R"(<text lang="mco">both</text><text lang="mobileCoreHash">HASH0123456789ABCDEFGHIJKLMNO</text>)");
    auto net = ScriptedAdNetwork::make("mobilecore");
    net->create();
    EXPECT_EQ(net->sdk->calls().front().args.at(0).toString(), "HASH0123456789ABCDEFGHIJKLMNO");
    IntersitialAdManager::receiveGameState("game_end");
    IntersitialAdManager::receiveGameState("game_end");
    EXPECT_EQ(net->sdk->count("showStickee"), 2);
    IntersitialAdManager::receiveGameState("playing");
    EXPECT_EQ(net->sdk->count("hideStickee"), 0);
    // Up to here the network has not said that the advert shows, which is why "playing" led to no
    // hide call; from now on the next state does.
    net->sdk->answer("isStickeeShowing", true);
    IntersitialAdManager::receiveGameState("level_end");
    EXPECT_EQ(net->sdk->count("hideStickee"), 1);
    // Looks for the beginning of the hash alone, so a log line with a shortened form of it would
    // fail too.
    for (const auto& l : debug_) EXPECT_EQ(l.find("HASH0123456789"), std::string::npos) << l;
}

}  // namespace
