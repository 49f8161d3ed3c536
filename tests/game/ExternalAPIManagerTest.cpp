/*
 * Checks the layer between the game's action strings and the outside world: adapters, web links,
 * page functions and statistics. An action string enters through ActionManager, is split into a
 * command and arguments, and ends in a scripted adapter, a captured link or a captured metric. The
 * fixture needs its configuration text in place before the statistics manager is created, and a
 * started session before metrics pass. The last test drives StatsManager by itself with its own
 * runtime, because it changes the configuration for each case.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.h"
#include "StatsManager.h"
#include "TestRuntime.h"
#include "core/ActionManager.h"
#include "core/DataXML.h"
#include "core/GameState.h"
#include "externalAPIs/ExternalAPIManager.h"

namespace {

using wrenfold::StatsManager;
using wrenfold::core::ActionManager;
using wrenfold::core::DataXML;
using wrenfold::core::GameState;
using wrenfold::externalAPIs::ExternalAPIBase;
using wrenfold::externalAPIs::ExternalAPIManager;

// An adapter that records commands and gives fixed answers.
class ScriptedAPI : public ExternalAPIBase {
public:
    std::vector<std::vector<std::string>> commands;
    // "-1", the empty text and -1 mean "no answer" to the manager, so an adapter left at these
    // values is passed over and the next one is asked.
    std::string path = "-1", translation;
    double number = -1;
    void doAction(const std::vector<std::string>& args) override { commands.push_back(args); }
    double random() override { return number; }
    std::string resolveUpdatePath(const std::string&) override { return path; }
    std::string translateText(const std::string&) override { return translation; }
};

class ExternalAPILayer : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The configuration comes first, as StatsManager reads its tracking account from it. The
        // client that captures metrics is in place before the session starts, and the URL opener
        // is replaced so that no test opens a browser.
        DataXML::setText(
            "<brcGame><config><swfTracking enabled=\"true\" gameNumber=\"12\" id=\"00112233aabbccdd\" "
            "apiKey=\"k\"/></config></brcGame>");
        stats = StatsManager::create();
        StatsManager::setTrackingClient({.metric = [this](const std::string& name, const std::string& group) {
            metrics.push_back(name + "/" + group);
        }});
        stats->startSession();
        manager = ExternalAPIManager::create();
        rt::setURLOpener([this](const std::string& url) {
            opened.push_back(url);
            // Returning false stands for a platform that declines the link; the address is
            // recorded in either case.
            return !refuse;
        });
    }
    std::shared_ptr<StatsManager> stats;
    std::shared_ptr<ExternalAPIManager> manager;
    std::vector<std::string> opened, metrics;
    bool refuse = false;
};

TEST_F(ExternalAPILayer, NeutralAnswersFallBackToDefaults) {
    // With no adapter added, text and path come back unchanged, random() still yields a number in
    // [0, 1), and a command with no receiver does no harm.
    EXPECT_EQ(manager->translateText("Play"), "Play");
    EXPECT_EQ(manager->resolveUpdatePath("larkspurquest/audioEmbed.mod"), "larkspurquest/audioEmbed.mod");
    double r = manager->random();
    EXPECT_TRUE(r >= 0 && r < 1);
    manager->doAction("initGame", "");

    auto neutral = std::make_shared<ScriptedAPI>();
    auto first = std::make_shared<ScriptedAPI>();
    auto second = std::make_shared<ScriptedAPI>();
    first->path = "stored/first";
    first->number = 0.25;
    second->path = "stored/second";
    second->translation = "Jouer";
    // The order matters: neutral is asked first and skipped, first wins the path over second, and
    // the translation comes from second because first has none.
    for (auto& api : {neutral, first, second}) manager->addAPI(api);
    EXPECT_EQ(manager->resolveUpdatePath("x"), "stored/first");
    EXPECT_EQ(manager->translateText("Play"), "Jouer");
    EXPECT_EQ(manager->random(), 0.25);
}

TEST_F(ExternalAPILayer, CommandsFanOutToEveryAdapterInOrder) {
    auto a = std::make_shared<ScriptedAPI>(), b = std::make_shared<ScriptedAPI>();
    manager->addAPI(a);
    manager->addAPI(b);
    struct Case {
        const char* action;
        std::vector<std::string> args;
    } cases[] = {
        {"externalAPICall,moreGames", {"moreGames", "undefined"}},
        {"ExternalAPICall,awardAchievement,level5", {"awardAchievement", "level5"}},
        {"externalAPICall,showAd,10,20", {"showAd", "10", "20"}},
    };
    for (const auto& c : cases) {
        a->commands.clear();
        b->commands.clear();
        ActionManager::doAction(c.action);
        ASSERT_EQ(a->commands.size(), 1u) << c.action;
        EXPECT_EQ(a->commands[0], c.args) << c.action;
        // The first adapter is checked against the table and the second against the first, so both
        // must have received the same list.
        EXPECT_EQ(b->commands, a->commands) << c.action;
    }
}

TEST_F(ExternalAPILayer, OpensOnlyWebAddressesAndRecordsTheSource) {
    // Blocked links are recorded under the host variable, hence "brindlecove.com" in the expected
    // metrics; page fills the {page} placeholder.
    GameState::set("host", "brindlecove.com");
    GameState::set("page", "more");
    struct Case {
        const char* action;
        const char* opened;  // null: refused before the platform sees it
        const char* metric;
    } cases[] = {
        {"openURL,https://example.org/{page},menuLink", "https://example.org/more",
         "menuLink/https://example.org/more"},
        {"openURL,HTTP://example.org", "HTTP://example.org", "undefined/HTTP://example.org"},
        {"openURL,{unset}", nullptr, "brindlecove.com/Blocked Links"},
        {"openURL,file:///etc/passwd,x", nullptr, "brindlecove.com/Blocked Links"},
        {"openURL,javascript:alert(1),x", nullptr, "brindlecove.com/Blocked Links"},
        {"openURL,mailto:player@example.org,x", nullptr, "brindlecove.com/Blocked Links"},
        {"openURL,https://a.org/ -x,x", nullptr, "brindlecove.com/Blocked Links"},
    };
    for (const auto& c : cases) {
        opened.clear();
        metrics.clear();
        ActionManager::doAction(c.action);
        // A null in the table turns into an empty list, so a blocked row requires that the opener
        // was not called at all.
        EXPECT_EQ(opened, c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{})
            << c.action;
        EXPECT_EQ(metrics, std::vector<std::string>{c.metric}) << c.action;
    }
    metrics.clear();
    // A direct call records the link with {page} still in it, whereas the same link sent as an
    // action was recorded with the placeholder filled in.
    manager->openURL("https://example.org/{page}", "direct");
    EXPECT_EQ(metrics, std::vector<std::string>{"direct/https://example.org/{page}"})
        << "the link as written";

    // The mailto row was blocked, and its address must not show up in any log line either.
    for (const auto& line : logLines_) EXPECT_EQ(line.find("player@example.org"), std::string::npos) << line;

    refuse = true;
    metrics.clear();
    // The address is acceptable, so the opener is reached and says no. The result is the same
    // metric as for a link blocked beforehand, and not a visit credited to menuLink.
    ActionManager::doAction("openURL,https://example.org,menuLink");
    EXPECT_EQ(metrics, std::vector<std::string>{"brindlecove.com/Blocked Links"}) << "the platform refused";
}

TEST_F(ExternalAPILayer, PageFunctionsHaveNoHostingPage) {
    EXPECT_NO_THROW(ActionManager::doAction("externalInterfaceCall,share,a,b,c"));
    EXPECT_TRUE(logged("no hosting page"));
    // Cleared so that the message from the three-argument call cannot satisfy or spoil the next
    // check.
    logLines_.clear();
    EXPECT_NO_THROW(ActionManager::doAction("ExternalInterfaceCall,share,a,b,c,d"));
    EXPECT_FALSE(logged("no hosting page")) << "four arguments call nothing";
}

TEST(StatsManagerConfig, TrackingReadsItsAccountAndDropsMetricsUntilStarted) {
    // gameid and guid win over gameNumber and id when both are given, so the second row expects 7
    // and not 12. The third shows that an empty gameid counts as absent and falls back to 12.
    struct Case {
        const char* element;
        double swfID;
        const char* guid;
    } cases[] = {
        {"<swfTracking enabled=\"false\" gameNumber=\"12\" id=\"00112233aabbccdd\" apiKey=\"k\"/>", 12,
         "00112233aabbccdd"},
        {"<swfTracking enabled=\"false\" gameid=\"7\" guid=\"feedfacecafebeef\" gameNumber=\"12\" "
         "id=\"00112233aabbccdd\" apiKey=\"k\"/>",
         7, "feedfacecafebeef"},
        {"<swfTracking enabled=\"false\" gameid=\"\" gameNumber=\"12\" id=\"00112233aabbccdd\" "
         "apiKey=\"k\"/>",
         12, "00112233aabbccdd"},
    };
    rt::test::TestRuntime runtime;
    for (const auto& c : cases) {
        // Drops the actions left by the previous case before a new manager is created.
        ActionManager::reset();
        DataXML::setText(std::string("<brcGame><config>") + c.element + "</config></brcGame>");
        std::vector<std::string> metrics;
        StatsManager::setTrackingClient(
            {.metric = [&](const std::string& n, const std::string& g) { metrics.push_back(n + "/" + g); }});
        auto stats = StatsManager::create();
        EXPECT_EQ(stats->swfID(), c.swfID);
        EXPECT_EQ(stats->guid(), c.guid);
        EXPECT_EQ(stats->apiKey(), "k");
        // Sent before startSession, so it must vanish, not be kept for later; the exact list at
        // the end would show it if it were delivered late.
        ActionManager::doAction("recordStat,menu");
        EXPECT_TRUE(metrics.empty()) << "tracking is off";
        std::vector<std::string> lines;
        // Catches log lines during startSession alone. The sink writes to a local vector, so it is
        // removed before that vector leaves scope.
        int sink = rt::addLogSink(
            [&](rt::LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
        stats->startSession();
        rt::removeLogSink(sink);
        for (const auto& line : lines) {
            EXPECT_EQ(line.find(c.guid), std::string::npos)
                << "the tracking id stays out of the log: " << line;
            EXPECT_EQ(line.find("apiKey"), std::string::npos) << line;
        }
        // The semicolon separates two commands. The first names no group and is recorded under
        // "default".
        ActionManager::doAction("recordStat,menu;recordStat,shown,menuScreens");
        EXPECT_EQ(metrics, (std::vector<std::string>{"menu/default", "shown/menuScreens"}));
    }
    // Clears the static state, including the tracking client whose callback refers to a vector
    // that no longer exists.
    rt::resetClassState();
}

}  // namespace
