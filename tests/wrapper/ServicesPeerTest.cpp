// The statistics and coin clients against the local service peer: addresses and pairs, each
// service's error test, combo-game play time, the coin login and transfers; and the start-up
// reaching the device store and the statistics service.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "ServicePeer.h"
#include "TempDir.h"
#include "TestRuntime.h"
#include "ZKGameWrapper.h"
#include "apis/ZKCoinsAPI.h"
#include "apis/ZKGameDataAPI.h"
#include "kmr/kudi/KUDI.h"
#include "kmr/net/DeviceSharedObject.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/net/URLLoader.h"
#include "rt/text/TextField.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/AppContext.h"
#include "zkgamewrapper/GameWrapper.h"
#include "zkgamewrapper/SingleAppController.h"
#include "zkgamewrapper/WrapperState.h"

using brindlecove::apis::APICall;
using brindlecove::apis::ZKCoinsAPI;
using brindlecove::apis::ZKGameDataAPI;
using brindlecove::zkgamewrapper::ALSettings;
using brindlecove::zkgamewrapper::ZKGameWrapper;
using testsupport::ServicePeer;

namespace {

// Gives each test its own peer, runtime and captured log. The peer is declared before the runtime,
// so it listens before the runtime exists and is still there while the runtime is torn down.
class ServicesPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One host is given without a trailing slash and the other with one; the tests expect a
        // single slash before `api` from both, as in base() + "/api/balance".
        ALSettings::loadXML("<application><description><text lang=\"dataHost\">" + peer_.base() +
                            "</text><text lang=\"coinsHost\">" + peer_.base() +
                            "/</text></description></application>");
        sink_ = rt::addLogSink(
            [this](rt::LogLevel, std::string_view, std::string_view m) { log_ += std::string(m) + "\n"; });
    }
    void TearDown() override {
        // The sink writes to this fixture's `log_`, so it has to go before the fixture does.
        rt::removeLogSink(sink_);
    }
    bool done(const std::shared_ptr<APICall>& call) {
        // A failed call counts as done too, so a test that cares for the outcome checks `error`
        // afterwards.
        return ServicePeer::pumpUntil(runtime_, [&] { return call->responded || call->error; });
    }
    /// The requests the peer saw for one method.
    std::vector<ServicePeer::Request> seen(const std::string& path) const {
        std::vector<ServicePeer::Request> out;
        for (auto& r : peer_.requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    // Sets the login state by hand, with no request. Token and device are the ones in the peer's
    // login reply, so a test that also logs in for real ends with the same values.
    void logIn() {
        ZKCoinsAPI::loggedIn = true;
        ZKCoinsAPI::auth = "tok-5f3a9c";
        ZKCoinsAPI::deviceId = "dev-1";
    }

    ServicePeer peer_;
    rt::test::TestRuntime runtime_;
    std::string log_;
    int sink_ = 0;
};

TEST_F(ServicesPeerTest, StatisticsSendTheirPairsEncodedAndLeaveEmptyOnesOut) {
    EXPECT_THROW(ZKGameDataAPI::logStat(1), rt::Error);
    EXPECT_THROW(ZKGameDataAPI::subscribe("ada@example.org"), rt::Error);
    ZKGameDataAPI::init("com.brindlecove.sample", "ref-dev 1", "amazon");
    struct Case {
        std::function<std::shared_ptr<APICall>()> send;
        const char* path;
        std::vector<std::pair<const char*, const char*>> pairs;  // nullptr: the pair is not sent
    };
    // Characters with a meaning in an address, spaces, and a two-byte UTF-8 letter: sent raw, the
    // & would split the value in two and the + could be read back as a space.
    const std::string odd = "a&b,c?d=e f\xC3\xA9+";
    const Case cases[] = {
        {[] { return ZKGameDataAPI::logStat(ZKGameDataAPI::STAT_ADVERT_FOLLOW); },
         "/api/logStat",
         {{"stat", "5"}, {"data", nullptr}}},
        {[&] { return ZKGameDataAPI::logStat(ZKGameDataAPI::STAT_HANDLE_URL, odd); },
         "/api/logStat",
         {{"stat", "6"}, {"data", odd.c_str()}}},
        {[] { return ZKGameDataAPI::subscribe("ada@example.org"); },
         "/api/subscribe",
         {{"email", "ada@example.org"}, {"name", nullptr}}},
        {[] { return ZKGameDataAPI::subscribe("ada@example.org", "Ada L"); },
         "/api/subscribe",
         {{"email", "ada@example.org"}, {"name", "Ada L"}}},
    };
    for (const auto& c : cases) {
        // The calls run one at a time, so the number of requests before the call is the index of
        // its own request.
        size_t before = peer_.count();
        auto call = c.send();
        EXPECT_NE(call->url().find(std::string(c.path) + "?game_id="), std::string::npos) << call->url();
        ASSERT_TRUE(done(call));
        EXPECT_FALSE(call->error);
        auto request = peer_.requests().at(before);
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.param("game_id"), "com.brindlecove.sample");
        EXPECT_EQ(request.param("device"), "ref-dev 1");
        EXPECT_EQ(request.param("context"), "amazon");
        for (auto& [key, value] : c.pairs) {
            if (value)
                EXPECT_EQ(request.param(key), value) << key;
            else
                EXPECT_FALSE(request.hasParam(key)) << key;
        }
    }
    // Every value is encoded as a URI component.
    EXPECT_NE(ZKGameDataAPI::requests()[1].find("&data=a%26b%2Cc%3Fd%3De%20f%C3%A9%2B"), std::string::npos);
    EXPECT_EQ(ZKGameDataAPI::requests().size(), 2u);  // subscriptions, holding e-mail addresses, are not kept
}

// The two services disagree on an `error` of null: the statistics client takes the mere presence
// of the key as a failure, the coin client accepts null. For {"error":false} both report a
// failure, so the coin test is for null, not for falsehood. An `error` inside a list is no error
// to either.
TEST_F(ServicesPeerTest, EachServiceHasItsOwnErrorTest) {
    ZKGameDataAPI::init("g", "d", "c");
    struct Case {
        const char* reply;
        bool statisticsError;
        bool coinsError;
    };
    const Case cases[] = {
        {R"({"error":null})", true, false},
        {R"({"error":"denied"})", true, true},
        {R"({"error":false})", true, true},
        {R"({"result":"ok"})", false, false},
        {R"([{"error":"inside a list"}])", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        peer_.reply("/api/logStat", c.reply);
        peer_.reply("/api/getCurrencySchemas", c.reply);
        std::vector<std::string> outcomes;
        auto record = [&](const char* what) {
            return [&outcomes, what](const rt::Value&) { outcomes.push_back(what); };
        };
        auto stat = ZKGameDataAPI::logStat(1, "", record("stat ok"), record("stat error"));
        auto coins = ZKCoinsAPI::getCurrencySchemas();
        ASSERT_TRUE(done(stat));
        ASSERT_TRUE(done(coins));
        EXPECT_EQ(stat->error, c.statisticsError);
        EXPECT_EQ(coins->error, c.coinsError);
        EXPECT_EQ(outcomes, std::vector<std::string>{c.statisticsError ? "stat error" : "stat ok"});
        // An error reply is kept as the error record, and is no response.
        EXPECT_EQ(stat->errorDetails.isUndefined(), !c.statisticsError);
        EXPECT_EQ(stat->response.isUndefined(), c.statisticsError);
    }
    // Unreadable replies and refusals take the failure path with a text of their own.
    for (auto fault :
         {ServicePeer::Fault::NotJson, ServicePeer::Fault::HttpError, ServicePeer::Fault::CutOff}) {
        peer_.next(fault);
        rt::Value details;
        auto stat = ZKGameDataAPI::logStat(1, "", {}, [&](const rt::Value& e) { details = e; });
        ASSERT_TRUE(done(stat));
        EXPECT_TRUE(stat->error);
        EXPECT_TRUE(details.get("error").isString());
        EXPECT_EQ(details.get("error").toString().find("Service Unavailable"), std::string::npos);
    }
}

// Follows the game id and the clock through loads and unloads. Loading a game makes its id the one
// that statistics carry, unloading brings back the id given to `init`, and the play time is sent
// in whole seconds, rounded down: 59900 ms become 59 and 2500 ms become 2.
TEST_F(ServicesPeerTest, ComboGamesAreReportedWithTheirPlayTime) {
    ZKGameDataAPI::init("main", "d", "c", true);
    ZKGameDataAPI::unloadComboGame();  // nothing loaded: nothing sent
    ZKGameDataAPI::comboGameLoaded("gameA");
    ZKGameDataAPI::logStat(ZKGameDataAPI::STAT_GAME_PLAY);
    runtime_.advance(59900);
    ZKGameDataAPI::unloadComboGame();
    ZKGameDataAPI::unloadComboGame();  // the second caller finds no combo game
    ZKGameDataAPI::comboGameLoaded("gameB");
    runtime_.advance(1000);
    // This load is still reported under gameB, which shows as 31|gameB|gameC below, and the unload
    // that follows goes back to main rather than to gameB.
    ZKGameDataAPI::comboGameLoaded("gameC");  // no unload between: gameB's time is never reported
    runtime_.advance(2500);
    ZKGameDataAPI::unloadComboGame();
    ASSERT_TRUE(peer_.waitForRequests(runtime_, 6));
    // A set, because transfers under way together may arrive in any order; the count of 6 further
    // down rules out a duplicate that the set would swallow.
    std::set<std::string> sent;
    for (auto& r : peer_.requests())
        sent.insert(r.param("stat") + "|" + r.param("game_id") + "|" + r.param("data"));
    EXPECT_EQ(sent, (std::set<std::string>{"31|main|gameA", "8|gameA|", "32|main|gameA,59", "31|main|gameB",
                                           "31|gameB|gameC", "32|main|gameC,2"}));
    EXPECT_EQ(peer_.count(), 6u);
    EXPECT_NE(log_.find("[ZKGameDataAPI] Bad game switch, no unload called for previous combo game."),
              std::string::npos);
    EXPECT_EQ(ZKGameDataAPI::gameId(), "main");

    // Without multi-game mode neither code is sent and the game id stays.
    ZKGameDataAPI::init("single", "d", "c", false);
    ZKGameDataAPI::comboGameLoaded("gameA");
    EXPECT_EQ(ZKGameDataAPI::gameId(), "single");
    ZKGameDataAPI::unloadComboGame();
    EXPECT_EQ(ZKGameDataAPI::requests().size(), 6u);
}

// The login's reply is stored, `onAuth` runs, and the balance and the app list are fetched, which
// makes four requests together with the grant that the hook sends.
TEST_F(ServicesPeerTest, ALoginStoresTheReplyAndFetchesBalanceAppsAndTheInstallGrant) {
    rt::Value authReply;
    ZKCoinsAPI::onAuth = [&](const rt::Value& reply) {
        authReply = reply;
        // A grant is refused while logged out, so this request can go only if the login state is
        // already stored when the hook runs.
        ZKCoinsAPI::grantAppInstall("com.brindlecove.sample");
    };
    int balanceChanges = 0, appsChanges = 0;
    ZKCoinsAPI::onBalanceChange = [&] { ++balanceChanges; };
    ZKCoinsAPI::onAppsChange = [&] { ++appsChanges; };
    auto login = ZKCoinsAPI::loginFromDevice("kudi-1", 3);
    ASSERT_TRUE(peer_.waitForRequests(runtime_, 4));
    // Two changes of each: the balance and the app list arrive once from their own calls and once
    // more in the grant's reply, which carries both.
    ASSERT_TRUE(ServicePeer::pumpUntil(runtime_, [&] { return balanceChanges == 2 && appsChanges == 2; }));
    EXPECT_TRUE(ZKCoinsAPI::loggedIn);
    EXPECT_EQ(ZKCoinsAPI::auth, "tok-5f3a9c");
    EXPECT_EQ(ZKCoinsAPI::username, "Player7");
    EXPECT_EQ(ZKCoinsAPI::deviceId, "dev-1");
    EXPECT_EQ(authReply.get("username").toString(), "Player7");
    EXPECT_EQ(ZKCoinsAPI::userObject.get("auth_hash").toString(), "tok-5f3a9c");
    // Gems come only in the balance reply, and both app lists start with the same app, so these
    // two checks hold whichever reply is read last. Gold could be 120 or 170 depending on that
    // order.
    EXPECT_EQ(ZKCoinsAPI::balance["gems"], 3);
    EXPECT_EQ(ZKCoinsAPI::apps.front(), "com.brindlecove.one");

    auto requests = peer_.requests();
    // Only the first place is certain: the other three requests wait for the login's reply and
    // then race, so they are compared as a set.
    EXPECT_EQ(requests[0].path, "/api/loginFromDevice");
    EXPECT_EQ(requests[0].params, (std::multimap<std::string, std::string>{{"device", "kudi-1"}}));
    EXPECT_TRUE(requests[0].header("Authorization").empty());
    std::set<std::string> after;
    for (size_t i = 1; i < requests.size(); ++i) {
        after.insert(requests[i].path);
        // The token goes in the header; the address carries the device of the login reply.
        EXPECT_EQ(requests[i].header("Authorization"), "Bearer tok-5f3a9c");
        EXPECT_FALSE(requests[i].hasParam("auth"));
        EXPECT_EQ(requests[i].param("device"), "dev-1");
    }
    EXPECT_EQ(after,
              (std::set<std::string>{"/api/grantAppInstall", "/api/balance", "/api/getInstalledApps"}));
    EXPECT_EQ(seen("/api/grantAppInstall").at(0).param("app_id"), "com.brindlecove.sample");
    EXPECT_EQ(seen("/api/grantAppInstall").at(0).param("game_id"), "1");
    EXPECT_NE(log_.find("App install!"), std::string::npos);
    EXPECT_EQ(log_.find("tok-5f3a9c"), std::string::npos);

    // A failed login leaves the client as it was.
    ZKCoinsAPI::reset();
    peer_.next(ServicePeer::Fault::HttpError);
    ASSERT_TRUE(done(ZKCoinsAPI::loginFromDevice("kudi-1")));
    EXPECT_FALSE(ZKCoinsAPI::loggedIn);
    EXPECT_NE(log_.find("[APICall] Error"), std::string::npos);
}

// Checks each call's path, its complete set of pairs and whether the token goes along. The login
// and the schemas are sent without a token even though `logIn` has set one.
TEST_F(ServicesPeerTest, EachCoinCallHasItsAddressAndPairs) {
    using Pairs = std::multimap<std::string, std::string>;
    struct Case {
        std::function<std::shared_ptr<APICall>()> send;
        const char* path;
        Pairs pairs;
        bool token;
    };
    const Case cases[] = {
        {[] { return ZKCoinsAPI::loginFromDevice("kudi 1/2", 9); }, "/api/loginFromDevice", {{"device", "kudi 1/2"}},
         false},
        {[] { return ZKCoinsAPI::requestBalance(); }, "/api/balance", {{"device", "dev-1"}}, true},
        {[] { return ZKCoinsAPI::grantCurrency("gold", -3, "a&b", "c=d"); },
         "/api/grantCurrency",
         {{"device", "dev-1"}, {"currency", "gold"}, {"amount", "-3"}, {"reason", "a&b"}, {"trigger", "c=d"}, {"game_id", "1"}},
         true},
        {[] { return ZKCoinsAPI::spendCurrency("gems", 2, "hint", "tap"); },
         "/api/spendCurrency",
         {{"device", "dev-1"}, {"currency", "gems"}, {"amount", "2"}, {"reason", "hint"}, {"trigger", "tap"}, {"game_id", "1"}},
         true},
        {[] { return ZKCoinsAPI::getInstalledApps(); }, "/api/getInstalledApps", {{"device", "dev-1"}}, true},
        {[] { return ZKCoinsAPI::grantAppInstall("com.other"); },
         "/api/grantAppInstall",
         {{"device", "dev-1"}, {"app_id", "com.other"}, {"game_id", "1"}},
         true},
        {[] { return ZKCoinsAPI::getCurrencySchemas(); }, "/api/getCurrencySchemas", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Renewed for every case, since the login case replaces the state; with the hook cleared,
        // a login starts nothing beyond its balance and app list.
        logIn();
        ZKCoinsAPI::onAuth = nullptr;
        size_t before = peer_.count();
        auto call = c.send();
        // A null result means the call was refused. The grant asks for com.other, which none of
        // the peer's app lists contains, because an app already in the list is not granted again.
        ASSERT_TRUE(call);
        ASSERT_TRUE(peer_.waitForRequests(runtime_, before + 1));
        auto request = peer_.requests().at(before);
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.params, c.pairs);
        EXPECT_EQ(request.header("Authorization"), c.token ? "Bearer tok-5f3a9c" : "");
        EXPECT_EQ(call->url().find("tok-5f3a9c"), std::string::npos);
        ASSERT_TRUE(done(call));
        // What the reply starts (a login's balance and apps) is let through before the next case.
        ServicePeer::pumpUntil(runtime_, [] { return rt::URLLoader::activeTransfers() == 0; });
    }
}

// A transfer asks for the balance again whether it succeeded or failed, so the grant and the
// failed spend make four requests: grant, balance, spend, balance.
TEST_F(ServicesPeerTest, TransfersRefreshTheBalanceThenTellTheCaller) {
    EXPECT_FALSE(ZKCoinsAPI::grantCurrency("gold", 5, "r", "t"));  // logged out: nothing sent
    EXPECT_FALSE(ZKCoinsAPI::requestBalance());
    EXPECT_FALSE(ZKCoinsAPI::getInstalledApps());
    EXPECT_FALSE(ZKCoinsAPI::grantAppInstall("x"));
    EXPECT_EQ(peer_.count(), 0u);
    logIn();
    std::vector<std::string> outcomes;
    auto granted = ZKCoinsAPI::grantCurrency(
        "gold", 25, "level won", "level_end",
        [&](const rt::Value& r) { outcomes.push_back("ok " + r.get("result").toString()); },
        [&](const rt::Value&) { outcomes.push_back("failed"); });
    ASSERT_TRUE(done(granted));
    // This wait also keeps the fault queued next for the spend: queued earlier, it could hit the
    // balance request instead.
    ASSERT_TRUE(peer_.waitForRequests(runtime_, 2));  // the balance that the grant asked for
    peer_.next(ServicePeer::Fault::HttpError);
    auto spent = ZKCoinsAPI::spendCurrency("gold", 10, "hint", "button", {}, [&](const rt::Value& e) {
        outcomes.push_back("failed " + e.get("error").toString().substr(0, 5));
    });
    ASSERT_TRUE(done(spent));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ok granted", "failed Error"}));
    auto grant = seen("/api/grantCurrency").at(0);
    EXPECT_EQ(grant.params, (std::multimap<std::string, std::string>{{"device", "dev-1"},
                                                                     {"currency", "gold"},
                                                                     {"amount", "25"},
                                                                     {"reason", "level won"},
                                                                     {"trigger", "level_end"},
                                                                     {"game_id", "1"}}));
    EXPECT_TRUE(peer_.waitForRequests(runtime_, 4));
    EXPECT_EQ(seen("/api/balance").size(), 2u);
    EXPECT_NE(log_.find("Succesful Transfer"), std::string::npos);
    EXPECT_NE(log_.find("Transfer Error"), std::string::npos);
}

// A reply's text must not turn into log lines that look like the program's own. Each of the three
// calls gets the forged text as its error, and the log may hold only `summarizeText` of it behind
// the client's own prefix.
TEST_F(ServicesPeerTest, AnErrorRepliesTextReachesTheLogOnlyAsItsSummary) {
    // 400 KB of lines that pretend to be the program's own, as the error of every coin reply.
    std::string forged;
    while (forged.size() < 400 * 1024) forged += "[error] ZKCoinsAPI: forged line\n";
    // The 32-byte line fits exactly 12800 times into 409600 bytes. `dump` escapes its line breaks,
    // so the reply is valid JSON and parsing it restores them.
    std::string reply = nlohmann::json{{"error", forged}}.dump();
    for (const char* path : {"/api/spendCurrency", "/api/getInstalledApps", "/api/getCurrencySchemas"})
        peer_.reply(path, reply);
    logIn();
    for (const auto& call : {ZKCoinsAPI::spendCurrency("gold", 1, "hint", "button", {}, {}),
                             ZKCoinsAPI::getInstalledApps(), ZKCoinsAPI::getCurrencySchemas()}) {
        ASSERT_TRUE(call);
        ASSERT_TRUE(done(call));
        EXPECT_TRUE(call->error);
    }
    for (const char* line : {"Transfer Error ", "AppsListError: ", "[APICall] Error "})
        EXPECT_NE(log_.find(line + rt::summarizeText(forged)), std::string::npos) << line;
    // The line break is part of the search text: the summary may quote the words, but not end a
    // log line with them.
    EXPECT_EQ(log_.find("forged line\n"), std::string::npos);
    EXPECT_LT(log_.size(), 64u * 1024);
}

// The two kinds of record are stored differently: a balance reply updates the currencies it names
// and keeps the rest, while an installed-apps reply replaces the whole list.
TEST_F(ServicesPeerTest, BalanceAppsAndSchemasReadTheirRecords) {
    logIn();
    ZKCoinsAPI::balance["gems"] = 9;
    ZKCoinsAPI::apps = {"com.brindlecove.sample"};
    EXPECT_FALSE(ZKCoinsAPI::grantAppInstall("com.brindlecove.sample"));  // already rewarded
    // Records may come as an array or as the members of an object.
    peer_.reply("/api/balance", R"({"a":{"currency_id":"gold","amount":7},"b":{"amount":99}})");
    // Gold is set to 7, the record without a `currency_id` is skipped along with its 99, and gems
    // keep the 9 set above.
    ASSERT_TRUE(done(ZKCoinsAPI::requestBalance()));
    EXPECT_EQ(ZKCoinsAPI::balance, (std::map<std::string, double>{{"gems", 9}, {"gold", 7}}));
    ASSERT_TRUE(done(ZKCoinsAPI::getInstalledApps()));
    EXPECT_EQ(ZKCoinsAPI::apps, std::vector<std::string>{"com.brindlecove.one"});
    // A reply that cannot be read leaves the list as it was; it does not empty it.
    peer_.next(ServicePeer::Fault::NotJson);
    ASSERT_TRUE(done(ZKCoinsAPI::getInstalledApps()));
    EXPECT_EQ(ZKCoinsAPI::apps, std::vector<std::string>{"com.brindlecove.one"});
    EXPECT_NE(log_.find("AppsListError:"), std::string::npos);

    // No schema is loaded yet, so the amount comes back unchanged; the same holds below for gems,
    // which the schema reply does not name.
    EXPECT_EQ(ZKCoinsAPI::formatCurrency("gold", "12"), "12");
    ZKCoinsAPI::loggedIn = false;  // schemas need no login
    auto schemas = ZKCoinsAPI::getCurrencySchemas();
    EXPECT_EQ(schemas->url(), peer_.base() + "/api/getCurrencySchemas?");
    ASSERT_TRUE(done(schemas));
    EXPECT_EQ(ZKCoinsAPI::formatCurrency("gold", "12"), "$12 gold");
    EXPECT_EQ(ZKCoinsAPI::formatCurrency("gems", "3"), "3");
}

// Drives the coin client through the host methods, called by name, with a whole controller behind
// them. `coinsInit` logs in, and the install grant is sent once across two logins.
TEST_F(ServicesPeerTest, TheHostsCoinMethodsSignInGrantTheInstallOnceAndPassTheGamesCallbacks) {
    using namespace brindlecove::zkgamewrapper;
    auto stage = rt::Stage::create(600, 1024);
    runtime_.setStage(stage);
    auto ctx = AppContext::desktopContext();
    WrapperState::ctx = ctx;
    auto controller = std::make_shared<SingleAppController>(stage, rt::Rectangle{0, 0, 600, 1024}, ctx);
    auto& host = *controller->gameWrapper;
    auto call = [&](const std::string& name, const rt::Args& args = {}) {
        EXPECT_TRUE(host.hasOperation(name)) << "no host method " << name;
        return host.call(name, args);
    };
    EXPECT_FALSE(call("coinsGetLoggedIn").toBoolean());
    EXPECT_EQ(call("coinsGetUsername").toString(), "Guest");
    call("coinsInit", {"com.brindlecove.sample", 4});
    // The five are the login, the schemas, the grant, the balance and the app list.
    ASSERT_TRUE(peer_.waitForRequests(runtime_, 5));
    // The installed-apps reply lists one app and the grant's reply two, so a size of 2 shows that
    // the grant's reply has been read.
    ASSERT_TRUE(ServicePeer::pumpUntil(runtime_, [&] { return ZKCoinsAPI::apps.size() == 2; }));
    EXPECT_EQ(host.coinsAppId(), "com.brindlecove.sample");
    EXPECT_EQ(host.coinsGameId(), 4);
    EXPECT_EQ(seen("/api/loginFromDevice").at(0).param("device"), kmr::kudi::KUDI::getKUDI());
    EXPECT_EQ(call("getDeviceId").toString(), kmr::kudi::KUDI::getKUDI());
    EXPECT_EQ(seen("/api/getCurrencySchemas").size(), 1u);
    EXPECT_EQ(seen("/api/grantAppInstall").at(0).param("app_id"), "com.brindlecove.sample");
    EXPECT_TRUE(call("coinsGetLoggedIn").toBoolean());
    EXPECT_EQ(call("coinsGetUsername").toString(), "Player7");

    // Without a game handed over, the game's callbacks are dropped; the request still goes.
    call("coinsSpend", {"gold", 10, "hint", "button", rt::Value(), rt::Value()});
    ASSERT_TRUE(ServicePeer::pumpUntil(runtime_, [&] { return !seen("/api/spendCurrency").empty(); }));
    EXPECT_EQ(seen("/api/spendCurrency").at(0).param("amount"), "10");
    // A second login finds the install already granted.
    size_t grants = seen("/api/grantAppInstall").size();
    call("coinsInit", {"com.brindlecove.sample", 4});
    ASSERT_TRUE(ServicePeer::pumpUntil(runtime_, [&] { return seen("/api/loginFromDevice").size() == 2; }));
    // The app list is requested only after the second login's reply, so waiting for it keeps the
    // grants from being counted too early.
    ASSERT_TRUE(ServicePeer::pumpUntil(runtime_, [&] { return seen("/api/getInstalledApps").size() == 2; }));
    EXPECT_EQ(seen("/api/grantAppInstall").size(), grants);
    WrapperState::ctx.reset();
}

// This test loads no service settings and starts no peer, so the call has no address. It still
// returns an object and fails through its callback, one pump of the loop later, which lets a
// caller store the object before the callback runs.
TEST(ServicesWithoutAddress, NothingLeavesAndTheCallFailsFromTheLoop) {
    rt::test::TestRuntime runtime;
    ZKGameDataAPI::init("g", "d", "c");
    bool failed = false;
    auto call = ZKGameDataAPI::logStat(1, "", {}, [&](const rt::Value&) { failed = true; });
    EXPECT_FALSE(failed);  // never inside the call
    runtime.advance(0);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(call->error);
}

// Fixture for tests that start the whole wrapper. The runtime is a pointer because its storage
// folder is known only once `dir_` is set, and a test may build it through `start` or by itself.
class StartupPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Class state outlives a wrapper, so it is cleared on both sides: here against what an
        // earlier test left, in `TearDown` for the next.
        brindlecove::zkgamewrapper::ZKGameWrapper::resetClassState();
        // A folder per test: ctest runs the tests of this fixture side by side.
        dir_ = folder_.path();
        std::filesystem::create_directories(dir_ / "store");
    }
    void TearDown() override {
        // The wrapper goes first and the runtime last, so whatever the wrapper, the stage and the
        // class state release still finds a runtime.
        wrapper_.reset();
        stage_.reset();
        brindlecove::zkgamewrapper::ZKGameWrapper::resetClassState();
        runtime_.reset();
    }
    /// Starts the wrapper on a descriptor with these settings.
    void start(const std::string& settings) {
        runtime_ = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{
            .storageDir = (dir_ / "store").string(), .applicationDir = dir_.string()});
        // The temporary stream closes at the end of the statement, so the file is complete when
        // the wrapper reads it.
        std::ofstream(dir_ / "d.xml") << "<application><id>com.brindlecove.sample</id><description>" << settings
                                      << "</description></application>";
        stage_ = rt::Stage::create(1024, 600);
        wrapper_ = ZKGameWrapper::create({.descriptorPath = (dir_ / "d.xml").string()});
        stage_->addChild(wrapper_);
    }
    ServicePeer peer_;
    TempDir folder_;
    std::filesystem::path dir_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
    std::shared_ptr<rt::Stage> stage_;
    std::shared_ptr<brindlecove::zkgamewrapper::ZKGameWrapper> wrapper_;
};

// Follows a start-up against the peer: the store is fetched, missing defaults are written and
// posted back, and two statistics are sent. `dso` lists pairs of name and default, here shared
// with "default" and fresh with 1.
TEST_F(StartupPeerTest, StartUpSyncsTheStoreWritesItsDefaultsAndSendsStatistics36And1) {
    using brindlecove::zkgamewrapper::ZKGameWrapper;
    runtime_ = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{
        .storageDir = (dir_ / "store").string(), .applicationDir = dir_.string()});
    std::ofstream(dir_ / "d.xml") << "<application><id>com.brindlecove.sample</id><description>"
                                     "<text lang=\"dbg\">true</text><text lang=\"ctx\">amazon</text>"
                                     "<text lang=\"dso\">shared,default;fresh,1</text>"
                                     "<text lang=\"dsoHost\">"
                                  << peer_.base()
                                  << "</text>"
                                     "<text lang=\"dataHost\">"
                                  << peer_.base()
                                  << "</text>"
                                     "</description></application>";
    stage_ = rt::Stage::create(1024, 600);
    wrapper_ = ZKGameWrapper::create({.descriptorPath = (dir_ / "d.xml").string()});
    stage_->addChild(wrapper_);
    ASSERT_TRUE(ServicePeer::pumpUntil(*runtime_, [&] {
        return wrapper_->debugText().find("DSO is ready.  Check for any default variables.") !=
               std::string::npos;
    }));
    // The delayed part of the start-up waits on the runtime's clock, which pumping by 0 does not
    // move, so the time has to be passed by hand.
    runtime_->advance(ZKGameWrapper::kDelayedStartupMs);
    ASSERT_TRUE(wrapper_->fullyInitialised());
    // The fetch, the flush of the defaults, statistics 36 and 1.
    ASSERT_TRUE(peer_.waitForRequests(*runtime_, 4));
    auto store = kmr::net::DeviceSharedObject::instance();
    EXPECT_EQ(store->data()->get("shared").toString(), "from-service");  // the service's value stays
    EXPECT_EQ(store->data()->get("fresh").toString(), "1");
    // The store's requests carry neither `stat` nor `data`, so their entries end in two spaces.
    // Requests may overlap, hence the set.
    std::set<std::string> sent;
    for (auto& r : peer_.requests())
        sent.insert(r.method + " " + r.path + " " + r.param("stat") + " " + r.param("data"));
    auto kudi = kmr::kudi::KUDI::getKUDI();
    EXPECT_EQ(sent, (std::set<std::string>{"GET /  ", "POST /  ", "GET /api/logStat 36 " + kudi,
                                           "GET /api/logStat 1 "}));
    EXPECT_EQ(wrapper_->debugText().find(kudi), std::string::npos);  // the logs never show the whole id
}

// The weights reply is not JSON at all, and still its arrival is noted in the debug text, with the
// reply cut to a summary.
TEST_F(StartupPeerTest, AHugeWeightsReplyReachesTheDebugTextAsAShortSummary) {
    // 400 KB whose lines pretend to be the program's own.
    std::string reply;
    while (reply.size() < 400 * 1024) reply += "[error] ZKGameWrapper: forged line\n";
    peer_.reply("/api/network", reply);
    start("<text lang=\"dbg\">true</text><text lang=\"adm\">unit-1</text><text lang=\"dataHost\">" + peer_.base() +
          "</text>");
    ASSERT_TRUE(ServicePeer::pumpUntil(*runtime_, [&] {
        return wrapper_->debugText().find("Ad Network jsonReady.") != std::string::npos;
    })) << wrapper_->debugText();
    const auto& text = wrapper_->debugText();
    // The 35-byte line is repeated 11703 times, which makes 409605 bytes; the summary gives that
    // size and then the start of the text in quotes.
    EXPECT_NE(text.find("Ad Network jsonReady." + std::to_string(reply.size()) + " bytes \"[error]"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("forged line\n"), std::string::npos) << text;
    EXPECT_LE(text.size(), ZKGameWrapper::kDebugTextBytes);
}

// Three limits hold together: characters per line, number of lines and total bytes. When a limit
// on the whole text is passed, the oldest lines are dropped, and the text field shows the same
// text as `debugText`.
TEST_F(StartupPeerTest, TheDebugTextKeepsABoundedNumberOfBoundedLines) {
    start("<text lang=\"dbg\">true</text>");
    wrapper_->textDebug("first");
    wrapper_->textDebug(std::string(5000, 'z'));
    EXPECT_NE(wrapper_->debugText().find(std::string(ZKGameWrapper::kDebugLineChars, 'z') + "... (5000 bytes)\n"),
              std::string::npos);
    for (size_t i = 0; i < ZKGameWrapper::kDebugLines; ++i) wrapper_->textDebug("line " + std::to_string(i));
    const auto& text = wrapper_->debugText();
    EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), ZKGameWrapper::kDebugLines);
    EXPECT_EQ(text.find("first"), std::string::npos);  // the oldest lines went
    EXPECT_EQ(text.find("zzz"), std::string::npos);
    // `rfind` from position 0 tests for a prefix: the text starts with the first of the new lines,
    // so none of them was dropped.
    EXPECT_EQ(text.rfind("line 0\n", 0), 0u) << text;
    EXPECT_EQ(wrapper_->debugTextField()->text(), text);
    // Long lines are held to the bytes as well as to the count.
    for (size_t i = 0; i < ZKGameWrapper::kDebugLines; ++i) wrapper_->textDebug(std::to_string(i) + std::string(5000, 'w'));
    EXPECT_LE(wrapper_->debugText().size(), ZKGameWrapper::kDebugTextBytes);
    // The newest line must survive the trimming, whatever the byte limit takes from the front.
    EXPECT_NE(wrapper_->debugText().find(std::to_string(ZKGameWrapper::kDebugLines - 1) + "www"), std::string::npos);
    EXPECT_EQ(wrapper_->debugTextField()->text(), wrapper_->debugText());
}

}  // namespace
