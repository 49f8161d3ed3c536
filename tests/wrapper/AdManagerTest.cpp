// The ad manager: tickets from the weights, the choice per mode, the fall-back walk, the skip count,
// the switches, automatic adverts, rewarded videos, and reports that no request waits on.
#include <algorithm>
#include <map>

#include "AdFixture.h"
#include "kmr/intents/KMRPromolineANE.h"
#include "kmr/net/DeviceSharedObject.h"
#include "rt/core/Object.h"
#include "rt/ext/ExtensionContext.h"
#include "rt/ext/ExtensionRegistry.h"
#include "rt/ext/ScriptedProvider.h"
#include "rt/json/Json.h"
#include "zkgamewrapper/Utility.h"
#include "LogCapture.h"
#include "ServicePeer.h"
#include <functional>
#include <optional>

using namespace adtest;
using brindlecove::zkgamewrapper::Utility;

namespace {

// Adds to the shared fixture a way to send several requests and see who was asked to show them.
class AdManagerTest : public AdFixture {
protected:
    /// Requests `n` adverts at "L" and gives the provider names shown, in order.
    std::vector<std::string> request(int n) {
        // Cleared first, so the result holds this call's shows alone. A provider that fails at
        // once starts its fall-back inside showAd, so those later shows are in the list too, and
        // one request can give several entries.
        shows_.clear();
        for (int i = 0; i < n; ++i) IntersitialAdManager::showAd("L");
        return shows_;
    }
};

// Stronger than a fair shuffle: with two or more elements none may stay where it was. For two
// elements the only result left is the swap, which a later test uses to know the provider order.
TEST_F(AdManagerTest, TheShuffleMovesEveryElementOffItsPlace) {
    for (size_t size : {0u, 1u, 2u, 3u, 7u}) {
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            rt::Random random(seed);
            std::vector<size_t> list(size);
            // Each value equals its starting place, so list[i] == i afterwards means that element
            // did not move, and the sorted copy must again be 0, 1, 2 and so on if none was lost
            // or doubled.
            for (size_t i = 0; i < size; ++i) list[i] = i;
            Utility::shuffleKnuth(list, random);
            auto sorted = list;
            std::sort(sorted.begin(), sorted.end());
            for (size_t i = 0; i < size; ++i) {
                EXPECT_EQ(sorted[i], i) << "an element was lost";
                // A single element has nowhere to go, and an empty list has nothing to check;
                // those sizes show just that the shuffle copes with them.
                if (size > 1) {
                    EXPECT_NE(list[i], i) << "size " << size << " seed " << seed;
                }
            }
        }
    }
}

TEST_F(AdManagerTest, TicketsCountOnlyRegisteredNamesAndDefaultWithWeightsCappedAndRoundedUp) {
    add("admob");
    add("heyzap");
    struct Case {
        const char* entries;
        std::vector<std::string> tickets;
    };
    // One entry gives at most 100 tickets, so a weight of 250 gives 100.
    const std::vector<std::string> hundred(100, "heyzap");
    // Weights round up: 2.5 gives three tickets and 0.1 gives one. A missing, null, zero, negative
    // or non-numeric weight gives none, while the text "2" counts as 2. The name default counts
    // without being registered, chartboost here does not. Entries add up in list order, so a name
    // listed twice gets tickets from both places.
    const Case cases[] = {
        {R"([{"network":"heyzap","weight":2.5},{"network":"chartboost","weight":50}])", {"heyzap", "heyzap", "heyzap"}},
        {R"([{"network":"heyzap","weight":250}])", hundred},
        {R"([{"network":"heyzap"},{"network":"admob","weight":null}])", {}},
        {R"([{"network":"heyzap","weight":0},{"network":"admob","weight":-3},{"network":"admob","weight":"x"}])", {}},
        {R"([{"network":"admob","weight":"2"}])", {"admob", "admob"}},
        {R"([{"network":"default","weight":2},{"weight":5}])", {"default", "default"}},
        {R"([{"network":"heyzap","weight":1},{"network":"admob","weight":2},{"network":"heyzap","weight":0.1}])",
         {"heyzap", "admob", "admob", "heyzap"}},
    };
    for (const auto& c : cases) EXPECT_EQ(manager()->ticketsOf(rt::parseJson(c.entries)), c.tickets) << c.entries;
    // An entry that is not an object makes the whole call throw, even though the entry before it
    // is good; the next test relies on this to reject such a reply as a whole.
    EXPECT_THROW(manager()->ticketsOf(rt::parseJson(R"([{"network":"admob","weight":1}, 3])")), std::exception);
}

TEST_F(AdManagerTest, AReplyIsTakenWholeOrNotAtAllWithOneLineForABadOne) {
    add("admob");
    add("heyzap");
    struct Case {
        const char* reply;
        bool ready;
        std::string mode;
        std::vector<std::string> privateTickets;
    };
    // The mode admob and the single ticket admob are the state before any reply, so the rejected
    // replies must leave exactly those. A null list is not an error: the second reply is accepted,
    // its mode is taken and the earlier ticket stays.
    const Case cases[] = {
        {R"({"network":"all","packageNetworkWeights":[{"network":"heyzap","weight":2}]})", true, "all",
         {"heyzap", "heyzap"}},
        {R"({"network":"heyzap","packageNetworkWeights":null,"defaultNetworkWeights":null})", true, "heyzap", {"admob"}},
        {"<html>Service Unavailable</html>", false, "admob", {"admob"}},
        {R"({"packageNetworkWeights":[{"network":"heyzap","weight":2}]})", false, "admob", {"admob"}},
        {R"({"network":null})", false, "admob", {"admob"}},
        {R"(["admob"])", false, "admob", {"admob"}},
        // The mode would be read before the broken entry: it is not kept either.
        {R"({"network":"heyzap","packageNetworkWeights":[{"network":"heyzap","weight":2},7]})", false, "admob",
         {"admob"}},
    };
    for (const auto& c : cases) {
        // Without the reset, the weights accepted in one case would still be there in the next and
        // a rejected reply would look accepted. The providers go with it, so they are registered
        // again.
        freshStart();
        add("admob");
        add("heyzap");
        manager()->readWeights(c.reply);
        EXPECT_EQ(manager()->weightsReady(), c.ready) << c.reply;
        EXPECT_EQ(manager()->networkMode(), c.mode) << c.reply;
        EXPECT_EQ(manager()->privateWeights(), c.privateTickets) << c.reply;
    }
}

TEST_F(AdManagerTest, EachModeChoosesAsItsRuleSays) {
    struct Case {
        const char* what;
        std::vector<std::string> registered;  // in registration order
        const char* reply;                    // none: before any weights
        std::map<std::string, int> atLeast;   // of 60 requests
    };
    // The counts are lower bounds out of 60. Where one provider must take everything the bound is
    // 60; where chance decides it is half the expected share: 15 against 30 for two even weights,
    // 10 against 20 for three providers. Where the lists give no usable ticket, the provider
    // registered first is chosen, even with AdMob registered and named as the mode.
    const Case cases[] = {
        {"before weights, AdMob when registered", {"heyzap", "admob"}, nullptr, {{"admob", 60}}},
        {"before weights, else the first registered", {"heyzap", "chartboost"}, nullptr, {{"heyzap", 60}}},
        {"the package list", {"admob", "heyzap"},
         R"({"network":"admob","packageNetworkWeights":[{"network":"heyzap","weight":2.5},{"network":"chartboost","weight":50}]})",
         {{"heyzap", 60}}},
        {"a package list of default only, no default list", {"heyzap", "admob"},
         R"({"network":"admob","packageNetworkWeights":[{"network":"default","weight":3}]})", {{"heyzap", 60}}},
        {"a default list with no counting entry", {"chartboost", "admob"},
         R"({"network":"admob","defaultNetworkWeights":[{"network":"mobilecore","weight":3}]})", {{"chartboost", 60}}},
        {"weights split between two", {"admob", "heyzap"},
         R"({"network":"admob","packageNetworkWeights":[{"network":"heyzap","weight":1},{"network":"admob","weight":1}]})",
         {{"heyzap", 15}, {"admob", 15}}},
        {"mode all, uniform over every provider", {"admob", "heyzap", "chartboost"}, R"({"network":"all"})",
         {{"admob", 10}, {"heyzap", 10}, {"chartboost", 10}}},
    };
    for (const auto& c : cases) {
        freshStart();
        for (const auto& name : c.registered) add(name);
        if (c.reply) manager()->readWeights(c.reply);
        std::map<std::string, int> seen;
        // Cuts the location off, so "heyzap@L" is counted under "heyzap".
        for (const auto& s : request(60)) ++seen[s.substr(0, s.find('@'))];
        int total = 0;
        for (const auto& [name, n] : seen) total += n;
        // No provider fails here, so each request must lead to exactly one show; a lost or doubled
        // request changes the total.
        EXPECT_EQ(total, 60) << c.what;
        for (const auto& [name, least] : c.atLeast) EXPECT_GE(seen[name], least) << c.what << ": " << name;
    }
}

TEST_F(AdManagerTest, InModeAllTheFallBackStillGoesByTheWeights) {
    auto admob = add("admob");
    auto heyzap = add("heyzap");
    add("chartboost");
    manager()->readWeights(R"({"network":"all"})");  // no lists: every fall-back pick is the default
    // Chartboost is left working, so a request that picks it first ends with one show and the loop
    // below has nothing to check. A first pick of either failing provider brings in the fall-back.
    admob->failAtOnce = heyzap->failAtOnce = true;
    for (int i = 0; i < 30; ++i) {
        // Drawn anew in each round, because the first pick in this mode is random and 30 rounds
        // give the failing providers many chances to come first.
        auto shown = request(1);
        ASSERT_FALSE(shown.empty());
        // Whatever the first pick, a failure goes to "all", which no provider carries: the default.
        for (size_t k = 1; k < shown.size(); ++k) EXPECT_EQ(shown[k], "admob@L");
    }
}

TEST_F(AdManagerTest, AlwaysFailingNetworksEndWithUnableToShowAnAdAfterFiveFallBacks) {
    auto heyzap = add("heyzap");
    heyzap->failAtOnce = true;
    // The first show and five fall-backs make six. Heyzap is the only provider, so it is named
    // again each time; the limit on fall-backs is what ends the chain.
    EXPECT_EQ(request(1), std::vector<std::string>(6, "heyzap@L"));
    EXPECT_EQ(logged("Unable to show an ad"), 1);
    // The next request starts afresh.
    EXPECT_EQ(request(1).size(), 6u);
    // The log is not cleared between the two requests, so the count goes on from 1 to 2.
    EXPECT_EQ(logged("Unable to show an ad"), 2);
}

TEST_F(AdManagerTest, AfterAHundredFailedDrawsTheWalkGoesByPlaceAndPassesOverThePrimary) {
    // The seed decides the provider order, and the outcome depends on where AdMob lands, so
    // several seeds are tried and the expectation is worked out from the order found.
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        freshStart();
        shows_.clear();
        debug_.clear();
        // Seeded before the providers are registered, so that whatever is drawn from here on
        // repeats for a given seed.
        runtime_->random().seed(seed);
        std::map<std::string, std::shared_ptr<HandAd>> ads;
        for (const char* name : {"admob", "heyzap", "chartboost"}) ads[name] = add(name);
        for (auto& [name, ad] : ads) ad->failAtOnce = true;
        // All four tickets name AdMob, so no draw can find another network once it has failed.
        manager()->readWeights(R"({"network":"admob","packageNetworkWeights":[{"network":"admob","weight":4}]})");
        auto order = manager()->adProviders();
        auto shown = request(1);
        // AdMob fails, every draw names it again, so the walk takes the place after the step count:
        // the primary is passed over, and a place taken by a failure moves the count on twice.
        std::vector<std::string> expected = {"admob@L"};
        // With the order heyzap, chartboost, admob the shows are admob, then chartboost, and the
        // walk ends when chartboost fails. With heyzap, admob, chartboost place 1 is the primary,
        // so it is passed over and AdMob's own show remains the only one.
        if (order[1]->networkName != "admob")
            expected.push_back(order[1]->networkName + "@L");
        else
            EXPECT_EQ(logged("This the primary network.  Selecting another."), 1) << "seed " << seed;
        EXPECT_EQ(shown, expected) << "seed " << seed;
        EXPECT_EQ(debug_.back(), "no more backup ad providers.") << "seed " << seed;
        // A hundred draws on one failed name, then two hundred on a list that names it twice.
        EXPECT_EQ(logged("Network:admob has already failed.  Trying for another."), 300) << "seed " << seed;
    }
}

TEST_F(AdManagerTest, TheSkipCountComesFromAskAndQui) {
    struct Case {
        const char* texts;
        int skipped;  // of four requests
    };
    // A positive ask wins over qui: 3 with true skips three. An ask of 0 lets qui skip one, but an
    // ask that is not a number skips nothing, even with qui set.
    const Case cases[] = {
        {R"(<text lang="ask">2</text>)", 2},
        {R"(<text lang="ask">abc</text>)", 0},
        {R"(<text lang="qui">true</text>)", 1},
        {R"(<text lang="ask">3</text><text lang="qui">true</text>)", 3},
        {R"(<text lang="ask">abc</text><text lang="qui">true</text>)", 0},
        {R"(<text lang="ask">0</text><text lang="qui">true</text>)", 1},
        {R"(<text lang="qui">false</text>)", 0},
    };
    for (const auto& c : cases) {
        freshStart();
        settings(c.texts);
        add("admob");
        auto shown = request(4);
        EXPECT_EQ(shown.size(), static_cast<size_t>(4 - c.skipped)) << c.texts;
        // Skipped requests are not counted: with three of four skipped the count is 1.
        EXPECT_EQ(manager()->adCount(), 4 - c.skipped) << c.texts;
    }
}

TEST_F(AdManagerTest, TheDeviceStoreSwitchAndThePartnerSwitchStopARequestAfterTheSkipCount) {
    auto partner = rt::ScriptedProvider::install(kmr::intents::KMRPromolineANE::kExtensionId);
    settings(R"(<text lang="ask">1</text>)");
    add("admob");
    auto store = kmr::net::DeviceSharedObject::prefetch("dev1", "air.sample", "desktop");
    // The key is the application id from the settings with "air." before it and "_disableAds"
    // after it, and the value is text, so switching adverts on again below means storing "false".
    store->data()->set("air.com.brindlecove.sample_disableAds", "true");
    IntersitialAdManager::usePromoline = true;
    // The first request falls to the skip count and never reaches the switch, the second is
    // stopped by it; hence one log line and no call to the partner.
    EXPECT_TRUE(request(2).empty());
    EXPECT_EQ(logged("Ads disabled by the power of the dragon!"), 1);  // the first was skipped
    EXPECT_EQ(partner->count("showAd"), 0);
    store->data()->set("air.com.brindlecove.sample_disableAds", "false");
    // Nothing reaches AdMob this time either, since the partner takes the request in place of the
    // providers.
    EXPECT_TRUE(request(1).empty());
    EXPECT_EQ(partner->count("showAd"), 1);
    // Of three requests just the skipped one is left out of the count: the one stopped by the
    // store and the one given to the partner both count.
    EXPECT_EQ(manager()->adCount(), 2);
    // The next test begins by expecting that the partner's context cannot be opened, so the
    // registration must not outlive this test.
    rt::ExtensionRegistry::unregister(kmr::intents::KMRPromolineANE::kExtensionId);
}

TEST_F(AdManagerTest, ThePartnerContextIsTriedAgainUntilItOpensThenKept) {
    LogCapture log;
    // Called while no extension is registered. The failure must be logged and not remembered, or
    // the calls after the install would never open a context.
    kmr::intents::KMRPromolineANE::showAd();
    EXPECT_TRUE(log.mentions("Failed to create extension context."));
    auto partner = rt::ScriptedProvider::install(kmr::intents::KMRPromolineANE::kExtensionId);
    kmr::intents::KMRPromolineANE::showAd();
    auto held = kmr::intents::KMRPromolineANE::context();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->contextType(), "KMRPromolineANE");
    kmr::intents::KMRPromolineANE::showAd();
    // The same pointer shows that the open context is reused and not created again for each
    // advert.
    EXPECT_EQ(kmr::intents::KMRPromolineANE::context(), held);
    // Three calls were made, but the one before the install is lost, not repeated later.
    EXPECT_EQ(partner->count("showAd"), 2);
    rt::ExtensionRegistry::unregister(kmr::intents::KMRPromolineANE::kExtensionId);
}

TEST_F(AdManagerTest, GameStatesListedInGtaRequestAnAdvertBeforeAnyProviderHearsOfThem) {
    settings(R"(<text lang="gta">level_end, game_end</text>)");
    add("admob");
    IntersitialAdManager::receiveGameState("level_end");
    IntersitialAdManager::receiveGameState("game_end");
    IntersitialAdManager::receiveGameState("Level_end");
    // Of the three states just the first brings an advert: game_end follows a blank in the list,
    // and Level_end differs in case. The provider hears all three. The advert's location is the
    // state with "_autoAd" added, and its entry comes before the one for hearing the state.
    EXPECT_EQ(shows_, (std::vector<std::string>{"admob@level_end_autoAd", "admob heard level_end",
                                                "admob heard game_end", "admob heard Level_end"}));
}

TEST_F(AdManagerTest, AFailureThatNoRequestWaitsOnShowsNoAdvert) {
    struct Case {
        const char* what;
        // After AdMob took the request "first", before its failure arrives.
        std::function<void(AdManagerTest&, HandAd& heyzap, HandAd& admob)> between;
    };
    // Each step leaves AdMob's request "first" no longer waiting, by a show, a newer request or an
    // ended walk. AdMob's failure then arrives too late and must not start an advert. The case
    // without a step is the control, where the failure does count.
    const Case cases[] = {
        {"nothing: the failure is the request's own", nullptr},
        {"the advert was shown", [](AdManagerTest&, HandAd&, HandAd& admob) { admob.shown(); }},
        {"a newer request went to another network",
         [](AdManagerTest&, HandAd&, HandAd&) {
             // The new mode sends the next request to Heyzap, so the provider now waited on is no
             // longer the one that will fail.
             IntersitialAdManager::getInstance()->readWeights(R"({"network":"heyzap"})");
             IntersitialAdManager::showAd("next");
         }},
        {"a newer request was switched off by the device store",
         [](AdManagerTest&, HandAd&, HandAd&) {
             auto store = kmr::net::DeviceSharedObject::prefetch("dev1", "air.sample", "desktop");
             store->data()->set("air.com.brindlecove.sample_disableAds", "true");
             IntersitialAdManager::showAd("next");
         }},
        {"a newer request went to the partner",
         [](AdManagerTest&, HandAd&, HandAd&) {
             // No partner extension is installed in this test; even so the newer request takes the
             // place of the first.
             IntersitialAdManager::usePromoline = true;
             IntersitialAdManager::showAd("next");
         }},
        {"the fall-back has ended",
         [](AdManagerTest&, HandAd& heyzap, HandAd& admob) {
             admob.fail();   // the walk takes Heyzap
             heyzap.fail();  // and then has nothing left
         }},
    };
    for (const auto& c : cases) {
        // Undoes the static changes of the case before. If usePromoline stayed on, "first" would
        // go to the partner and the assertion on AdMob below would fail.
        freshStart();
        // Drops the store object that an earlier case set to disable adverts, so the next case
        // starts with a new one.
        kmr::net::DeviceSharedObject::resetInstance();
        shows_.clear();
        debug_.clear();
        // No texts are needed, but loading still supplies the application id, which the device
        // store's key contains.
        settings("");
        // Two providers are always swapped: the order is AdMob, Heyzap; the default is Heyzap.
        auto heyzap = add("heyzap");
        auto admob = add("admob");
        IntersitialAdManager::showAd("first");
        ASSERT_EQ(shows_, std::vector<std::string>{"admob@first"});
        if (!c.between) {
            admob->fail();
            // The fall-back keeps the location of the request that failed, so Heyzap is asked to
            // show at "first".
            EXPECT_EQ(shows_, (std::vector<std::string>{"admob@first", "heyzap@first"})) << c.what;
            continue;
        }
        c.between(*this, *heyzap, *admob);
        // Copied after the step, because the step may itself have caused shows, such as Heyzap's
        // for "next"; what matters is that the late failure adds nothing to them.
        auto before = shows_;
        admob->fail();
        EXPECT_EQ(shows_, before) << c.what;
        // Exactly one line also shows, in the last case, that AdMob's first failure was acted on
        // and only its second was ignored.
        EXPECT_EQ(loggedStarting("Ignoring a failure of admob"), 1) << c.what;
    }
}

// The skip count, the partner and the store switch are all set so as to stop an ordinary advert; a
// rewarded video must pass by all three.
TEST_F(AdManagerTest, ARewardedVideoGoesToAReadyProviderWhateverTheAdvertSwitchesSay) {
    settings(R"(<text lang="ask">5</text>)");
    auto admob = add("admob");
    auto applovin = add("applovin");
    auto vungle = add("vungle");
    IntersitialAdManager::usePromoline = true;
    auto store = kmr::net::DeviceSharedObject::prefetch("dev1", "air.sample", "desktop");
    store->data()->set("air.com.brindlecove.sample_disableAds", "true");

    // No provider ready: one failure to the game.
    EXPECT_FALSE(IntersitialAdManager::isRewardedVideoAvailable());
    IntersitialAdManager::requestRewardedVideo();
    EXPECT_EQ(gameMessages(), std::vector<std::string>{"rewardVideoFail"});

    vungle->videoReady = true;
    // Asked without the question first, so the request has to look for a ready provider by itself.
    IntersitialAdManager::requestRewardedVideo();
    EXPECT_EQ(vungle->videosShown, 1);

    // The provider found by the question is used even when it is no longer ready.
    EXPECT_TRUE(IntersitialAdManager::isRewardedVideoAvailable());
    vungle->videoReady = false;
    // The earlier question has stored Vungle, and the request uses that stored choice without
    // asking about readiness again, so the count goes to 2 and the game gets no new failure
    // message.
    IntersitialAdManager::requestRewardedVideo();
    EXPECT_EQ(vungle->videosShown, 2);
    EXPECT_EQ(gameMessages().size(), 1u);
    EXPECT_EQ(admob->videosShown + applovin->videosShown, 0);
    // And once used it is asked for again.
    IntersitialAdManager::requestRewardedVideo();
    EXPECT_EQ(gameMessages(), (std::vector<std::string>{"rewardVideoFail", "rewardVideoFail"}));
}

TEST_F(AdManagerTest, WithoutProvidersARequestEndsAtOnceAndAFailureBeforeAnyPickIsIgnored) {
    IntersitialAdManager::showAd("L");
    EXPECT_EQ(logged("No Ad Providers Available"), 1);
    std::vector<std::string> shows;
    // Never registered and given its own list; its failure comes when no provider has been picked,
    // so there is no request for a fall-back to continue.
    HandAd stray("heyzap", shows);
    stray.fail();
    EXPECT_EQ(loggedStarting("showing backup ad"), 0);
}

TEST_F(AdManagerTest, TheWeightsServiceOnAPeerIsAskedOnceAndItsReplyUsedOrSetAside) {
    using testsupport::ServicePeer;
    struct Case {
        const char* what;
        std::optional<ServicePeer::Fault> fault;
        const char* reply;
        bool ready;
        const char* line;  // the one line saying why the weights are not used
    };
    const Case cases[] = {
        {"weights arrive", std::nullopt, R"({"network":"admob","packageNetworkWeights":[{"network":"heyzap","weight":3}]})",
         true, nullptr},
        {"no network", std::nullopt, R"({"packageNetworkWeights":[{"network":"heyzap","weight":3}]})", false,
         "the reply names no network"},
        {"not JSON", ServicePeer::Fault::NotJson, "{}", false, "the reply is not a JSON object"},
        {"a server error", ServicePeer::Fault::HttpError, "{}", false, "error receiving json data"},
        {"no reply", ServicePeer::Fault::Hold, "{}", false, "Network weights did not arrive"},
    };
    // Requests add up over the cases, so asked rises by one per case and is compared with the
    // peer's total, not with 1.
    ServicePeer peer;  // one for every case: each case is one more request
    size_t asked = 0;
    for (const auto& c : cases) {
        freshStart();
        // The reply and the fault are in place before the settings give the peer's address, so the
        // request cannot arrive ahead of them.
        peer.reply("/api/network", c.reply);
        if (c.fault) peer.next(*c.fault);
        // Declared before the capture that writes into it, so it is still there when the capture
        // ends.
        std::vector<std::string> lines;
        LogCapture log(lines, rt::LogLevel::Warning);
        settings(R"(<text lang="dataHost">)" + peer.base() + "</text>");
        // A fresh start keeps the collected debug lines, and those of the case before would spoil
        // the counts below.
        debug_.clear();
        add("admob");
        add("heyzap");
        ASSERT_TRUE(peer.waitForRequests(*runtime_, ++asked)) << c.what;
        auto request = peer.requests().back();
        EXPECT_EQ(request.path, "/api/network");
        EXPECT_EQ(request.param("c"), "desktop");
        EXPECT_EQ(request.param("o"), "unknown");
        EXPECT_EQ(request.param("p"), "com.brindlecove.sample");
        EXPECT_FALSE(request.param("d").empty());
        // Any of three signs ends the wait: the weights are in use, the reply was handled and
        // logged, or the request failed. A check on readiness alone would wait in vain in the
        // cases where the reply is set aside.
        auto settled = [&] { return manager()->weightsReady() || loggedStarting("Ad Network jsonReady.") ||
                                    logged("error receiving json data"); };
        if (c.fault == ServicePeer::Fault::Hold) {
            // A held reply gives no sign to wait for, so the manual clock is moved over the whole
            // waiting time at once. The reply is let go only afterwards, when it is already late.
            runtime_->advance(IntersitialAdManager::kWeightsWaitMs);
            peer.release();
        } else {
            ASSERT_TRUE(ServicePeer::pumpUntil(*runtime_, settled)) << c.what;
        }
        EXPECT_EQ(manager()->weightsReady(), c.ready) << c.what;
        // The local variable named request hides the helper, so the call needs this->.
        auto shown = this->request(6);
        // Three Heyzap tickets are the only ones when the weights are used; otherwise the choice
        // before any weights holds, which is AdMob when registered.
        for (const auto& s : shown) EXPECT_EQ(s, c.ready ? "heyzap@L" : "admob@L") << c.what;
        if (c.line) {
            // The reason may appear as a runtime warning or in the debug log, so both are
            // searched, and the sum must be one: neither silent nor reported twice.
            int mentions = 0;
            for (const auto& l : lines) mentions += l.find(c.line) != std::string::npos;
            for (const auto& l : debug_) mentions += l.find(c.line) != std::string::npos;
            EXPECT_EQ(mentions, 1) << c.what;
        }
        // The reply reaches the log only as its size and an escaped beginning.
        for (const auto& l : debug_) EXPECT_EQ(l.find(c.reply), std::string::npos) << l;
        // Checked after six adverts were requested, so it also shows that requesting adverts does
        // not ask the service again, even when the weights failed to arrive.
        EXPECT_EQ(peer.count(), asked) << c.what;
    }
}

}  // namespace
