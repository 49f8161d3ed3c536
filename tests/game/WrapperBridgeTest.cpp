/*
 * Drives the game from both sides of its wrapper and compares what crosses between them. A
 * scripted host records the operations the game calls on it, and a receiver function records the
 * commands sent to the container, both as plain text lines. Most tests boot the preloader, perform
 * the handshake, trigger actions or container messages, and then read the two records or
 * GameState. The order of boot, handshake and frames decides when the game starts, so several
 * tests vary just that. The last test works on the API class directly, without booting a game.
 */
#include <gtest/gtest.h>

#include <map>

#include "StartUpFixture.h"
#include "apis/GameDataAPI.h"
#include "core/ActionManager.h"
#include "core/GameState.h"
#include "externalAPIs/ExternalTabletAPI.h"
#include "rt/core/Error.h"
#include "zkgameapi/ZKGameAPI.h"
#include "zkgameapi/events/ZKGameEvent.h"

namespace {

using brindlecove::zkgameapi::ZKGameAPI;
using gametest::config;
using wrenfold::core::ActionManager;
using wrenfold::core::GameState;

// The host side as the game sees it: named operations that record their calls.
class ScriptedHost : public rt::Object {
public:
    // Each call becomes one line, such as submitScore(best|1234|), where a trailing bar means an
    // empty last argument. Functions are written as fn because they have no text worth comparing.
    // The three operations defined after the loop answer the game but are not recorded.
    ScriptedHost() : rt::Object(true) {
        for (const char* name :
             {"grantAchievement", "reportGameState", "submitScore", "showAdvertisement", "displayScoreboard",
              "gamedataLogStat", "showRewardScreen", "showShopScreen", "showMorePocketChangeGames"}) {
            std::string n = name;
            defineOperation(n, [this, n](const rt::Args& args) {
                std::string line = n + "(";
                for (size_t i = 0; i < args.size(); ++i)
                    line += (i ? "|" : "") + (args[i].isFunction() ? std::string("fn") : args[i].toString());
                calls.push_back(line + ")");
                return rt::Value();
            });
        }
        // An unknown variable gives undefined rather than an empty text, which lets the game tell
        // a missing value from a blank one.
        defineOperation("getConfigVariable", [this](const rt::Args& a) {
            auto it = vars.find(a.at(0).toString());
            return it == vars.end() ? rt::Value() : rt::Value(it->second);
        });
        defineOperation("getFilePath",
                        [](const rt::Args& a) { return rt::Value("/stored/" + a.at(0).toString()); });
        // Throws on purpose, so that a test can see how the game side treats a host operation that
        // fails.
        defineOperation("hasAchievement",
                        [](const rt::Args&) -> rt::Value { throw rt::Error("no service", 1502); });
    }
    std::vector<std::string> calls;
    std::map<std::string, std::string> vars;
};

// Host and receiver are two separate ways out of the game: operations called on the host land in
// its calls, and messages to the container land in commands. A test that expects silence has to
// look at both.
class WrapperBridge : public gametest::StartUp {
protected:
    void SetUp() override {
        StartUp::SetUp();
        host = std::make_shared<ScriptedHost>();
        // The arguments are the command name, the game's id and a list of values, written as
        // name@id(value|value).
        receiver = rt::Value::function([this](const rt::Args& a) {
            std::string line = a.at(0).toString() + "@" + a.at(1).toString() + "(";
            const auto& list = *a.at(2).asList();
            for (size_t i = 0; i < list.size(); ++i) line += (i ? "|" : "") + list[i].toString();
            commands.push_back(line + ")");
            return rt::Value();
        });
    }
    // What the wrapper's host does once the module has loaded.
    void handshake() {
        // The class is fetched by name from the module's domain and filled in from outside, as the
        // host has no typed access to it. Platform, player, host object and flags are set first so
        // that they are in place when the ready call lets the game go on.
        auto cls = domain->getDefinition(ZKGameAPI::CLASS_NAME);
        ASSERT_TRUE(cls);
        cls->set("platform", "desktop");
        cls->set("playerName", "Guest");
        cls->set("wrapperAPI", rt::Value(std::static_pointer_cast<rt::Object>(host)));
        auto config = cls->get("config").asObject();
        ASSERT_TRUE(config);
        config->set("showQuitButtons", true);
        config->set("showMoreGamesButtons", true);
        // Set to false here while one test's host variable of the same name says true, which shows
        // which of the two wins.
        config->set("showLeaderboardButtons", false);
        cls->call("__containerReady", {receiver});
    }
    void message(const std::string& name) {
        // Goes through the class in the domain, the same way in that the handshake uses.
        domain->getDefinition(ZKGameAPI::CLASS_NAME)
            ->call("__onContainerMessage", {rt::Value(name), rt::Value(rt::List{0})});
    }
    std::shared_ptr<ScriptedHost> host;
    rt::Value receiver;
    std::vector<std::string> commands;
};

TEST_F(WrapperBridge, TheGameStartsWhenTheContainerIsReady) {
    // Only variables given here exist on the host. The test then checks one that is given, one
    // that is absent and one that the handshake flags contradict.
    host->vars = {{"showVedoDidar", "true"}, {"showLeaderboardButtons", "true"}};
    boot(config("<skipPreloader autoSkip=\"apiBased\"/>",
                "<gameVars><gameVar varName=\"cheatsOn\" varValue=\"true\"/></gameVars>"));
    runtime_->advance(100);
    ASSERT_FALSE(mainShown()) << "apiBased waits for the wrapper";
    handshake();
    // The game answers within the handshake itself; no frame has run since then.
    EXPECT_EQ(commands, std::vector<std::string>{"zkGameReady@com.brindlecove.larkspurquest()"});
    runtime_->advance(100);
    EXPECT_TRUE(mainShown());
    EXPECT_EQ(GameState::getText("platform"), "desktop");
    EXPECT_EQ(GameState::getText("playerName"), "Guest");
    // The game's own configuration asked for cheats to be on, and after a start through the
    // wrapper they read off.
    EXPECT_EQ(GameState::getText("cheatsOn"), "false");
    EXPECT_EQ(GameState::getText("showVedoDidar"), "true");
    EXPECT_FALSE(GameState::isSet("showVarizidUrava")) << "a variable the host lacks stays unset";
    EXPECT_EQ(GameState::getText("showLeaderboardButtons"), "false") << "the host's flag wins";
    EXPECT_EQ(GameState::getText("showQuitButtons"), "true");
    EXPECT_EQ(GameState::getText("showMoreGamesButtons"), "true");
}

TEST_F(WrapperBridge, AContainerReadyBeforeTheFirstFramePollsForTheEndOfLoading) {
    boot(config("<skipPreloader autoSkip=\"apiBased\"/>"));
    // The ready call comes too early to start the game, so it has to be remembered and acted on
    // once loading is over, without a second call from the host.
    handshake();  // before any frame: the module has not counted as loaded yet
    EXPECT_FALSE(preloader->main());
    runtime_->advance(500);
    EXPECT_TRUE(mainShown());
    // Counting the logged start-up steps catches a game that was started twice, which the visible
    // scene alone would not show.
    int starts = 0;
    for (const auto& s : steps()) starts += s == "startup";
    EXPECT_EQ(starts, 1);
}

// The ready call may come again at two different moments: while the first is still waiting for
// loading to end, and after the game is running. Neither may lead to another start.
TEST_F(WrapperBridge, ASecondContainerReadyStartsNoSecondPollOrGame) {
    boot(config("<skipPreloader autoSkip=\"apiBased\"/>"));
    handshake();
    handshake();  // before the module counts as loaded: the first poll is still running
    runtime_->advance(500);
    EXPECT_TRUE(mainShown());
    handshake();  // after the start
    runtime_->advance(500);
    EXPECT_FALSE(logged("startup called again"));
    int starts = 0;
    for (const auto& s : steps()) starts += s == "startup";
    EXPECT_EQ(starts, 1);
}

TEST_F(WrapperBridge, CommandsReachTheHostOnlyOnceItIsReady) {
    boot(config("<skipPreloader autoSkip=\"apiBased\"/>"));
    // Sent before the handshake and not queued: the host never hears of it, even after it becomes
    // ready.
    ActionManager::doAction("externalAPICall,awardAchievement,early");
    handshake();
    EXPECT_TRUE(host->calls.empty()) << "a command before the container was ready is lost";
    // The handshake has already sent its own ready command, which would otherwise count for the
    // first case.
    commands.clear();
    // The fraction tells the two ways of submitting apart: autoSubmitScore passes 1234.7 on as it
    // is, under the board name na, while submitLeaderboardScore cuts it to 1234 and then shows the
    // board.
    GameState::set("score", 1234.7);
    // Each row gives an action and the exact lines expected on both ways out; an empty list means
    // that nothing may arrive there. Unusual arguments are part of the table: the statistic abc
    // becomes 0 and 7.9 becomes 7, a second ad argument of x arrives as NaN, and the state dancing
    // is logged to the container but not passed to the host.
    struct Case {
        const char* action;
        std::vector<std::string> calls;
        std::vector<std::string> commands;
    } cases[] = {
        {"externalAPICall,naturalWin", {"grantAchievement(naturalWin)"}, {}},
        {"externalAPICall,awardAchievement,level3", {"grantAchievement(level3)"}, {}},
        {"externalAPICall,reportGameState,playing",
         {"reportGameState(playing)"},
         {"zkLog@com.brindlecove.larkspurquest(report game state:playing)"}},
        {"externalAPICall,reportGameState,dancing",
         {},
         {"zkLog@com.brindlecove.larkspurquest(report game state:dancing)"}},
        {"externalAPICall,moreGames", {}, {"zkRequestShowMoreGames@com.brindlecove.larkspurquest()"}},
        {"externalAPICall,trackStat,abc", {"gamedataLogStat(0||undefined|undefined)"}, {}},
        {"externalAPICall,trackStat,7.9", {"gamedataLogStat(7||undefined|undefined)"}, {}},
        {"externalAPICall,show3rdPartyAd", {"showAdvertisement(undefined|)"}, {}},
        {"externalAPICall,showAd,10,x", {}, {"zkShowAd@com.brindlecove.larkspurquest(10|NaN)"}},
        {"externalAPICall,autoSubmitScore", {"submitScore(na|1234.7|)"}, {}},
        {"externalAPICall,submitLeaderboardScore,best",
         {"submitScore(best|1234|)", "displayScoreboard(best)"},
         {}},
        {"externalAPICall,showVaruviRedevuPromo,winOffer",
         {"gamedataLogStat(21||fn|fn)"},
         {"customCommand@com.brindlecove.larkspurquest(showVaruviRedevuPromo)"}},
        {"externalAPICall,executeVaruviRedevuPromo,other",
         {},
         {"customCommand@com.brindlecove.larkspurquest(executeVaruviRedevuPromo)"}},
        {"externalAPICall,quitGame", {}, {"zkRequestQuitGame@com.brindlecove.larkspurquest()"}},
        {"externalAPICall,initGame", {}, {}},
    };
    for (const auto& c : cases) {
        // Both records are emptied for each row, because the rows share one running game and are
        // compared in full.
        host->calls.clear();
        commands.clear();
        ActionManager::doAction(c.action);
        EXPECT_EQ(host->calls, c.calls) << c.action;
        EXPECT_EQ(commands, c.commands) << c.action;
    }
    // The path comes from the host's getFilePath, which puts its storage folder in front of the
    // name.
    EXPECT_EQ(preloader->externalAPI()->resolveUpdatePath("larkspurquest/audioEmbed"),
              "/stored/larkspurquest/audioEmbed");
}

// Levels count from 0, and an advert is due when the level plus one is a multiple of the rate.
// With no rate set it is 3, so levels 2, 5 and 8 match; a rate of 1 matches each level, and 0 or a
// text that is no number matches none.
TEST_F(WrapperBridge, LevelAdvertsFollowTheRate) {
    boot(config(""));
    handshake();
    struct Case {
        const char* showLevelAds;
        const char* rate;  // null: unset
        std::vector<int> levelsWithAds;
    } cases[] = {
        {"true", nullptr, {2, 5, 8}},
        {"true", "1", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"true", "0", {}},
        {"true", "abc", {}},
        {"True", nullptr, {}},
    };
    for (const auto& c : cases) {
        GameState::set("showLevelAds", c.showLevelAds);
        // A rate set by one row stays in GameState for the next, so the row that relies on the
        // default has to come first.
        if (c.rate) GameState::set("showAdRate", c.rate);
        std::vector<int> withAds;
        for (int level = 0; level < 9; ++level) {
            host->calls.clear();
            GameState::set("currentLevel", level);
            ActionManager::doAction("externalAPICall,checkLevelAds");
            if (!host->calls.empty()) withAds.push_back(level);
        }
        EXPECT_EQ(withAds, c.levelsWithAds) << c.showLevelAds << " " << (c.rate ? c.rate : "unset");
    }
}

// A pause saves the current level only while gameInProgress is true. Without that condition the
// pause on the menu would replace the saved 6 with 0 and the player would lose the continue point.
TEST_F(WrapperBridge, APauseOutsideALevelKeepsTheSavedContinuePoint) {
    boot(config(""));
    handshake();
    GameState::set("currentLevel", 6);
    GameState::set("gameInProgress", "true");
    message("zkwGamePausing");
    ASSERT_EQ(GameState::getNumber("savedLevel"), 6);
    // Back on the title menu the level number is 0 again; a pause there must not save it.
    GameState::set("gameInProgress", "false");
    GameState::set("currentLevel", 0);
    message("zkwGamePausing");
    EXPECT_EQ(GameState::getNumber("savedLevel"), 6);
    // Reads the slot back from storage, so a wrong save that had reached only the store would show
    // here.
    GameState::loadPreviousGame();
    EXPECT_EQ(GameState::getNumber("savedLevel"), 6) << "the stored slot keeps level 6";
}

TEST_F(WrapperBridge, ContainerMessagesBecomeActionsAndVariables) {
    boot(config(""));
    message("zkwGamePausing");  // the game is ready from the start, so this one counts
    handshake();
    std::vector<std::string> actions;
    for (const char* name : {"pauseGame", "stopMusic", "stopSounds", "resumeGame", "resumeMusic"}) {
        std::string n = name;
        // Recorders stand in for the real actions, so the test sees which ones a message triggers
        // and in what order. The name is copied into each handler because the loop's text does not
        // outlive its round.
        ActionManager::registerAction(
            n, ActionManager::makeHandler(
                   [&actions, n](const wrenfold::core::ActionArgs&) { actions.push_back(n); }));
    }
    GameState::set("currentLevel", 4);
    GameState::set("gameInProgress", "true");
    message("zkwGamePausing");
    EXPECT_EQ(actions, (std::vector<std::string>{"pauseGame", "stopMusic", "stopSounds"}));
    EXPECT_EQ(GameState::getNumber("savedLevel"), 4) << "progress saved on pause";
    actions.clear();
    message("zkwGameResumed");
    message("rewardVideoComplete");
    message("zkwContainerReady");
    // Of the three messages only the resume triggers any of the recorded actions, and the handover
    // message sent as plain text does not start the ready steps again.
    EXPECT_EQ(actions, (std::vector<std::string>{"resumeGame", "resumeMusic"}));

    // The message carries no platform itself. It tells the game to read the class field again, so
    // the field has to change first.
    domain->getDefinition(ZKGameAPI::CLASS_NAME)->set("platform", "googleplay");
    message("zkSetPlatform");
    EXPECT_EQ(GameState::getText("platform"), "googleplay");
}

// An error thrown by the host must not reach the game: the caller gets undefined, and the
// container gets a log line with the operation, the message and the error id. That line is sent
// under the id failed instead of the game's own.
TEST_F(WrapperBridge, AFailingHostCallIsReportedToTheHostAndGivesNone) {
    boot(config(""));
    handshake();
    commands.clear();
    EXPECT_TRUE(ZKGameAPI::apiCall("hasAchievement", {rt::Value("x")}).isUndefined());
    EXPECT_EQ(commands,
              std::vector<std::string>{
                  "zkLog@failed(failed api call of:hasAchievement message:no service error id:1502)"});
    // The scripted host does not define this operation, and a missing one gives the same undefined
    // result as one that failed.
    EXPECT_TRUE(ZKGameAPI::apiCall("insightsInit").isUndefined()) << "missing on the host";
    EXPECT_FALSE(ZKGameAPI::isPackageInstalled("com.example")) << "missing operation reads false";
    // Booting has already created the one client, so a second create is refused with an error.
    EXPECT_THROW(ZKGameAPI::create(nullptr, "again"), rt::Error);
}

TEST_F(WrapperBridge, TheSubscriptionQueryIsEncodedAndSentOnce) {
    // The plus sign, ampersand, space and at sign are escaped, since a bare ampersand would start
    // a new field and a bare plus would be read as a space. An empty name drops its whole field
    // instead of sending it blank.
    EXPECT_EQ(brindlecove::apis::GameDataAPI::subscribeQuery("com.brindlecove.larkspurquest", "a+b&c d@x.org",
                                                             "", "desktop"),
              "game_id=com.brindlecove.larkspurquest&email=a%2Bb%26c%20d%40x.org&context=desktop");
    EXPECT_EQ(brindlecove::apis::GameDataAPI::subscribeQuery("g", "e", "Ann Lee", "c"),
              "game_id=g&email=e&name=Ann%20Lee&context=c");

    boot(config(""));
    handshake();
    GameState::set("userEmail", "player@example.org");
    ActionManager::doAction("externalAPICall,saveEmail");
    // The thanks replace what was typed in both fields, so the address does not stay in GameState
    // after it is sent.
    EXPECT_EQ(GameState::getText("userEmail"), "Thank You!");
    EXPECT_EQ(GameState::getText("userName"), "Thank You!");
    // The address is personal data and must not appear in any log line, including those about the
    // request.
    for (const auto& line : logLines_) EXPECT_EQ(line.find("player@example.org"), std::string::npos) << line;
    logLines_.clear();
    ActionManager::doAction("externalAPICall,saveEmail");
    EXPECT_FALSE(logged("subscription")) << "nothing sent the second time";
}

}  // namespace

namespace {

using brindlecove::zkgameapi::events::ZKGameEvent;

// Follows the client through its whole life without a game around it: before creation, waiting,
// ready, handed over again and disposed. Static calls act on the one current instance, so what
// they do depends on this order.
TEST_F(WrapperBridge, HandshakeOrderAndRepeats) {
    EXPECT_THROW(ZKGameAPI::log("x"), rt::Error) << "no instance yet";
    // The receiver is only kept at this point. The ready steps run later, when the game says it is
    // ready, so either side may come first.
    ZKGameAPI::__containerReady(receiver);  // stored even before the client exists
    auto api = ZKGameAPI::create(stage, "com.brindlecove.test");
    int readyEvents = 0;
    api->addEventListener(ZKGameEvent::CONTAINER_READY, [&](rt::Event&) {
        ++readyEvents;
        ZKGameAPI::log("from the ready event");  // the container counts as ready inside the event
    });
    int pauses = 0;
    api->addEventListener(ZKGameEvent::GAME_PAUSING, [&](rt::Event&) { ++pauses; });
    // Container messages have no queue: this one is lost, and the later count of 1 shows that it
    // is not delivered afterwards.
    ZKGameAPI::__onContainerMessage("zkwGamePausing");
    EXPECT_EQ(pauses, 0) << "dropped before the game is ready";

    ZKGameAPI::gameReady();
    // The repeat changes nothing: still one event and one ready command.
    ZKGameAPI::gameReady();
    EXPECT_EQ(readyEvents, 1);
    // The log line comes before the ready command, so listeners are told first and may already
    // send commands from inside the event.
    EXPECT_EQ(commands, (std::vector<std::string>{"zkLog@com.brindlecove.test(from the ready event)",
                                                  "zkGameReady@com.brindlecove.test()"}));
    // Unlike a repeated gameReady, a new handover does run the steps again, because it may bring a
    // different receiver.
    ZKGameAPI::__containerReady(receiver);
    EXPECT_EQ(readyEvents, 2) << "a second handover repeats the ready steps";
    ZKGameAPI::__onContainerMessage("zkwGamePausing");
    EXPECT_EQ(pauses, 1);

    ZKGameAPI::__dispose();
    EXPECT_THROW(ZKGameAPI::__onContainerMessage("zkwGamePausing"), rt::Error)
        << "a known message after disposal";
    // This message is let through without an error even though no client is left, so the failure
    // after disposal depends on which message arrives.
    EXPECT_NO_THROW(ZKGameAPI::__onContainerMessage("rewardVideoFail"));
}

}  // namespace
