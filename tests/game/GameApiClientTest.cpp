// The game's client of the bridge on its own: every command and direct call with its payload, the
// stat types, the facades, the listener records and the event's copy and description.
#include <gtest/gtest.h>

#include <functional>

#include "TestRuntime.h"
#include "rt/core/ClassState.h"
#include "rt/core/Error.h"
#include "rt/core/Runtime.h"
#include "zkgameapi/ZKGameAPI.h"
#include "zkgameapi/events/ZKGameEvent.h"

namespace {

using brindlecove::zkgameapi::ZKGameAPI;
using brindlecove::zkgameapi::events::ZKGameEvent;

// Joins arguments with "|" into one comparable line. Functions have no useful text and become
// "fn", so ("gems", 5, fn) reads gems|5|fn; an empty text leaves nothing between the bars.
std::string describe(const rt::Args& args) {
    std::string line;
    for (size_t i = 0; i < args.size(); ++i)
        line += (i ? "|" : "") + (args[i].isFunction() ? std::string("fn") : args[i].toString());
    return line;
}

// A host offering the named operations; each records "name(args)" and answers from `answers`.
class Host : public rt::Object {
public:
    explicit Host(std::map<std::string, rt::Value> answers) : rt::Object(true) {
        for (auto& [name, answer] : answers) {
            // Copies are captured because the operation outlives the map passed in. The captured
            // this is the host itself, which holds the operations.
            std::string n = name;
            rt::Value a = answer;
            defineOperation(n, [this, n, a](const rt::Args& args) {
                calls.push_back(n + "(" + describe(args) + ")");
                return a;
            });
        }
    }
    std::vector<std::string> calls;
};

class GameApiClientTest : public ::testing::Test {
protected:
    // The API keeps its instance and receiver in class state, so it is wiped before and after each
    // test. The receiver plays the container: it takes command name, game id and argument list,
    // and notes them as name@id(arguments).
    void SetUp() override {
        rt::resetClassState();
        receiver_ = rt::Value::function([this](const rt::Args& a) {
            commands_.push_back(a.at(0).toString() + "@" + a.at(1).toString() + "(" +
                                describe(*a.at(2).asList()) + ")");
            return rt::Value();
        });
    }
    void TearDown() override { rt::resetClassState(); }
    // Brings the client to the state in which commands are sent: instance made, game ready, then
    // the container's receiver handed over. What the handshake itself sends is cleared, so tests
    // see their own commands.
    std::shared_ptr<ZKGameAPI> ready() {
        auto api = ZKGameAPI::create(nullptr, "com.brindlecove.test");
        ZKGameAPI::gameReady();
        ZKGameAPI::__containerReady(receiver_);
        commands_.clear();
        return api;
    }
    // Sets the host on the class object, where the direct calls look it up. Commands do not pass
    // through it; they go to the receiver.
    void setHost(const std::shared_ptr<Host>& host) {
        ZKGameAPI::makeClass()->set("wrapperAPI", rt::Value(std::static_pointer_cast<rt::Object>(host)));
    }

    rt::test::TestRuntime runtime_;
    rt::Value receiver_;
    std::vector<std::string> commands_;
};

TEST_F(GameApiClientTest, EveryCommandCarriesItsNameGameIdAndArguments) {
    auto api = ready();
    // Each row pairs a call with the single line it must produce. submitStat("level", 3) shows the
    // defaults, as true and max are filled in. The command name may differ from the method's, so
    // the expected text is spelled out in full.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { ZKGameAPI::log("hello"); }, "zkLog@com.brindlecove.test(hello)"},
        {[] { ZKGameAPI::setFrameRate(24.5); }, "zkSetFrameRate@com.brindlecove.test(24.5)"},
        {[] { ZKGameAPI::setStageQuality("low"); }, "zkSetStageQuality@com.brindlecove.test(low)"},
        {[] { ZKGameAPI::changeProfile(); }, "zkChangeProfile@com.brindlecove.test()"},
        {[&] { api->openAppPurchagePage("com.a"); }, "openAppPurchasePage@com.brindlecove.test(com.a)"},
        {[] { ZKGameAPI::showAd(10.5, 20); }, "zkShowAd@com.brindlecove.test(10.5|20)"},
        {[] { ZKGameAPI::requestQuit(); }, "zkRequestQuitGame@com.brindlecove.test()"},
        {[&] { api->submitStat("level", 3); }, "zkReceiveStat@com.brindlecove.test(level|3|true|max)"},
        {[&] { api->submitStat("time", 9, false, ZKGameAPI::STAT_TYPE_MIN); },
         "zkReceiveStat@com.brindlecove.test(time|9|false|min)"},
        {[&] { api->submitStat("best", 1, true, "replace"); },
         "zkReceiveStat@com.brindlecove.test(best|1|true|replace)"},
        {[&] { api->showLeaderboard("board1"); }, "zkShowLeaderBoard@com.brindlecove.test(board1)"},
    };
    for (const auto& [send, expected] : cases) {
        commands_.clear();
        send();
        EXPECT_EQ(commands_, std::vector<std::string>{expected});
    }
}

TEST_F(GameApiClientTest, AnUnknownStatTypeRaisesAndSendsNothing) {
    auto api = ready();
    // The type must match exactly: empty text, capitals and a trailing space are all refused. The
    // error comes before anything is sent, so commands_ stays empty after the loop.
    for (const char* type : {"sum", "", "MAX", "max "}) {
        try {
            api->submitStat("level", 3, true, type);
            ADD_FAILURE() << "no error for \"" << type << "\"";
        } catch (const rt::Error& e) {
            EXPECT_STREQ(
                e.what(),
                "Invalid stat type.  Valid types are ZKGameAPI.STAT_TYPE_MIN, ZKGameAPI.STAT_TYPE_MAX, "
                "ZKGameAPI.STAT_TYPE_REPLACE");
        }
    }
    EXPECT_TRUE(commands_.empty());
    // Before the host's receiver has come, a valid stat raises the not-ready error.
    rt::resetClassState();
    // The instance exists here but no receiver was handed over, so the error has another cause
    // than a wrong type.
    auto early = ZKGameAPI::create(nullptr, "g");
    EXPECT_THROW(early->submitStat("level", 3), rt::Error);
}

TEST_F(GameApiClientTest, DirectCallsUseTheHostsAnswerAndReadAMissingOperationAsNone) {
    ready();
    // Operations mapped to {} exist but answer with an empty value. That differs from an operation
    // left out of the map, which is what the second half of the test looks at.
    auto host = std::make_shared<Host>(std::map<std::string, rt::Value>{
        {"usingGameServices", rt::Value(true)},
        {"getGameServicesName", rt::Value("Dummy Service")},
        {"hasAchievement", rt::Value(true)},
        {"hideScoreboard", {}},
        {"showAchievements", {}},
        {"initChartBoost", {}},
        {"chartBoostShowInterstitial", {}},
        {"chartBoostShowMoreApps", {}},
        {"initPocketChange", {}},
        {"coinsGetLoggedIn", rt::Value(true)},
        {"coinsGetUsername", rt::Value(42)},  // not a text: none
        {"coinsGrant", {}},
        {"gamedataSubscribeEmail", {}},
        {"gamedataLogStat", {}},
    });
    setHost(host);
    EXPECT_TRUE(ZKGameAPI::usingGameServices());
    EXPECT_EQ(ZKGameAPI::getGameServicesName(), "Dummy Service");
    EXPECT_TRUE(ZKGameAPI::hasAchievement("a1"));
    ZKGameAPI::hideScoreboard();
    ZKGameAPI::showAchievements();
    ZKGameAPI::initChartBoost("id", "sig");
    ZKGameAPI::chartBoostShowInterstitial();
    ZKGameAPI::chartBoostShowMoreApps();
    ZKGameAPI::initPocketChange("p");
    EXPECT_TRUE(ZKGameAPI::coins()->loggedIn());
    EXPECT_EQ(ZKGameAPI::coins()->username(), std::nullopt);
    auto ok = rt::Value::function([](const rt::Args&) { return rt::Value(); });
    // Four values and one callback are given, so the omitted last callback reaches the host as
    // "undefined". logStat below passes both and shows fn|fn.
    ZKGameAPI::coins()->grantCurrency("gems", 5, "level", "win", ok);
    ZKGameAPI::gamedata()->subscribe("a@b.org");
    ZKGameAPI::gamedata()->logStat(20, "", ok, ok);
    // Compares the whole list, so order, arguments and the number of calls are checked together.
    // Omitted texts arrive as empty, omitted callbacks as undefined.
    EXPECT_EQ(host->calls,
              (std::vector<std::string>{
                  "usingGameServices()", "getGameServicesName()", "hasAchievement(a1)", "hideScoreboard()",
                  "showAchievements()", "initChartBoost(id|sig)", "chartBoostShowInterstitial()",
                  "chartBoostShowMoreApps()", "initPocketChange(p)", "coinsGetLoggedIn()",
                  "coinsGetUsername()", "coinsGrant(gems|5|level|win|fn|undefined)",
                  "gamedataSubscribeEmail(a@b.org||undefined|undefined)", "gamedataLogStat(20||fn|fn)"}));

    // The host of this system offers neither insights nor the rewards overlay.
    auto insights = ZKGameAPI::insights();
    insights->init("a", "b");
    // Without a matching operation the query reads as false. The variable comes back as no value,
    // and the "fallback" passed in is not returned.
    EXPECT_FALSE(insights->isABLoaded("test"));
    EXPECT_EQ(insights->getABVariable("a", "b", "fallback"), std::nullopt);
    ZKGameAPI::showRewardsOverlay("a", "b");
    ZKGameAPI::hideRewardsOverlay();
    EXPECT_FALSE(ZKGameAPI::isPackageInstalled("com.a"));
    // Still the 14 calls from above, so none of the calls since then reached the host; nor did
    // they turn into commands to the container.
    EXPECT_EQ(host->calls.size(), 14u);
    EXPECT_TRUE(commands_.empty()) << "a missing operation is no failure to report";
}

TEST_F(GameApiClientTest, FacadesExistAsTheClassAndCreateMakeThem) {
    // gamedata() appears with create, while coins() and insights() exist without an instance.
    // Having a facade does not mean its class is usable yet, as the error from usingGameServices
    // shows.
    EXPECT_EQ(ZKGameAPI::gamedata(), nullptr);
    EXPECT_NE(ZKGameAPI::coins(), nullptr);
    EXPECT_NE(ZKGameAPI::insights(), nullptr);
    EXPECT_THROW(ZKGameAPI::usingGameServices(), rt::Error) << "class-level calls need the instance";
    ZKGameAPI::create(nullptr, "g");
    EXPECT_NE(ZKGameAPI::gamedata(), nullptr);
}

TEST_F(GameApiClientTest, ListenerRecordsFollowAddRemoveAndDisposal) {
    auto api = ready();
    int pauses = 0, resumes = 0, quits = 0;
    // The key identifies the listener by owner and name. Adding twice with it leaves two records
    // but one call per event, and a single removal clears both records.
    auto key = rt::listenerKey(this, "onPause");
    auto onPause = [&](rt::Event&) { ++pauses; };
    api->addEventListener(ZKGameEvent::GAME_PAUSING, key, onPause);
    api->addEventListener(ZKGameEvent::GAME_PAUSING, key, onPause);
    EXPECT_EQ(api->listenerRecords(), 2u);
    ZKGameAPI::__onContainerMessage("zkwGamePausing", {rt::Value(0)});
    EXPECT_EQ(pauses, 1) << "held once by the dispatching";
    api->removeEventListener(ZKGameEvent::GAME_PAUSING, key);
    EXPECT_EQ(api->listenerRecords(), 0u);
    ZKGameAPI::__onContainerMessage("zkwGamePausing", {rt::Value(0)});
    EXPECT_EQ(pauses, 1);

    auto resumeKey = api->addEventListener(ZKGameEvent::GAME_RESUMED, [&](rt::Event&) { ++resumes; });
    // Removes the listener from the dispatching alone and bypasses the record keeping, so the
    // count stays at 1 while the event no longer arrives.
    api->removeSuperListener(ZKGameEvent::GAME_RESUMED, resumeKey);
    EXPECT_EQ(api->listenerRecords(), 1u) << "the record stays";
    ZKGameAPI::__onContainerMessage("zkwGameResumed", {rt::Value(0)});
    EXPECT_EQ(resumes, 0);

    // Two listeners for the same event, the second with the extra flag set to true. Disposal has
    // to find both through the records, and it also drops the one left over from the resume check.
    api->addEventListener(ZKGameEvent::GAME_QUITTING, [&](rt::Event&) { ++quits; });
    api->addEventListener(
        ZKGameEvent::GAME_QUITTING, [&](rt::Event&) { ++quits; }, true);
    ZKGameAPI::__dispose();
    EXPECT_EQ(api->listenerRecords(), 0u);
    EXPECT_FALSE(api->hasEventListener(ZKGameEvent::GAME_QUITTING));
    ZKGameEvent quit(ZKGameEvent::GAME_QUITTING);
    // The local pointer keeps the object usable after disposal, so an event can still be
    // dispatched on it and must reach nobody. The class itself no longer reports an instance.
    api->dispatchEvent(quit);
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(ZKGameAPI::exists());
}

TEST_F(GameApiClientTest, AnEventCopiesItsFlagsAndDescribesItself) {
    ZKGameEvent event(ZKGameEvent::GAME_PAUSING, true, false);
    event.platform = "desktop";
    // A clone takes type, bubbles and cancelable. platform was set after construction and is not
    // carried over, so the copy has it empty.
    auto copy = event.clone();
    EXPECT_EQ(copy->type(), "zkwGamePausing");
    EXPECT_TRUE(copy->bubbles());
    EXPECT_FALSE(copy->cancelable());
    EXPECT_EQ(copy->platform, "");
    EXPECT_EQ(event.toString(),
              "[ZKGameEvent type=\"zkwGamePausing\" bubbles=true cancelable=false eventPhase=0]");

    auto api = ready();
    std::string during;
    // The text is taken inside the listener because the phase is set during dispatch: 2, at the
    // target, against 0 for the event above that was not dispatched. The cast relies on the API
    // sending ZKGameEvent objects.
    api->addEventListener(ZKGameEvent::SETTING_PLATFORM,
                          [&](rt::Event& e) { during = static_cast<ZKGameEvent&>(e).toString(); });
    ZKGameAPI::__onContainerMessage("zkSetPlatform", {rt::Value(0)});
    EXPECT_EQ(during, "[ZKGameEvent type=\"zkwSetPlatform\" bubbles=false cancelable=false eventPhase=2]");
}

}  // namespace
