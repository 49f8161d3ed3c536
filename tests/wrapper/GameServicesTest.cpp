// The four game services against scripted extensions: what each passes to its SDK, the Lootsie award
// timer, Google's one sign-in and id mapping, GameCircle's notices.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestRuntime.h"
#include "rt/core/Runtime.h"
#include "rt/ext/ExtensionRegistry.h"
#include "rt/ext/ScriptedProvider.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/gameservices/AmazonGameCircleService.h"
#include "zkgamewrapper/gameservices/GooglePlayGameService.h"
#include "zkgamewrapper/gameservices/LootsieService.h"
#include "zkgamewrapper/gameservices/NullGameService.h"

using namespace brindlecove::zkgamewrapper;
using namespace brindlecove::zkgamewrapper::gameservices;

namespace {

// Written out here, while the other two come from constants of their services. It has to match the
// id under which LootsieService looks for its extension.
const char* kLootsie = "com.kmr.LootsieExtension";
const char* kGoogle = GooglePlayGameService::EXTENSION_ID;
const char* kCircle = AmazonGameCircleService::EXTENSION_ID;

// Settings are loaded into static state that TearDown does not clear, so a test that depends on a
// certain text must load it itself.
void settings(const std::string& texts) {
    ALSettings::loadXML("<application><id>com.brindlecove.sample</id><description>" + texts +
                        "</description></application>");
}

std::vector<std::string> texts(const rt::Args& args) {
    std::vector<std::string> out;
    for (const auto& a : args) out.push_back(a.toString());
    return out;
}

/// The calls of that name, each as its arguments in text form.
std::vector<std::vector<std::string>> callsOf(const rt::ScriptedProvider& p, const std::string& name) {
    // Calls keep their order, so one comparison checks how many there were, their sequence and
    // their arguments. Numbers are compared as text, such as "1234.5".
    std::vector<std::vector<std::string>> out;
    for (const auto& c : p.calls())
        if (c.name == name) out.push_back(texts(c.args));
    return out;
}

class GameServicesTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Registrations are shared by the whole process. All three ids are removed, whether or not
        // the test installed them, so that no later test meets a leftover provider.
        for (const char* id : {kLootsie, kGoogle, kCircle}) rt::ExtensionRegistry::unregister(id);
    }
    // Timers and emitted statuses are driven by this runtime's clock; tests move it by hand with
    // advance().
    rt::test::TestRuntime runtime_;
    LogCapture log_;
};

TEST_F(GameServicesTest, EachServiceAnswersWithItsNameAndNoneClaimsAnAchievement) {
    std::shared_ptr<IGameServicesAPI> services[] = {std::make_shared<LootsieService>(),
                                                    std::make_shared<GooglePlayGameService>(),
                                                    std::make_shared<AmazonGameCircleService>(),
                                                    std::make_shared<NullGameService>()};
    // Runs parallel to services above: both orders, and the 4 in the loop, have to change together
    // when a service is added.
    const char* names[] = {"lootsie", "GooglePlayGameServices", "amazongamecircle", "Dummy Service"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(services[i]->getName(), names[i]);
        // Without any extension nothing fails, whatever is asked.
        services[i]->receiveGameState("main_menu");
        services[i]->submitScore("level1", 10);
        services[i]->grantAchievement("level1");
        services[i]->displayScoreboard("level1");
        services[i]->displayAchievements();
        services[i]->receiveGameState("level_end");
        // Asked after level1 was granted, so a grant is not remembered by the service itself.
        EXPECT_FALSE(services[i]->hasAchievement("level1")) << names[i];
    }
}

TEST_F(GameServicesTest, LootsieAwardIntervalComesFromAWholeNumberAboveZero) {
    // Leading digits count, so "250ms" gives 250, and a space before the number is accepted. A
    // missing entry, zero, a negative or a word falls back to 120000.
    const std::pair<const char*, double> cases[] = {
        {"", 120000},          {"timer,0", 120000},    {"timer,-5", 120000}, {"timer,abc", 120000},
        {"timer,250ms", 250},  {"timer,1500", 1500},   {"timer, 40", 40},
    };
    for (const auto& [sub, delay] : cases) {
        settings(std::string("<text lang=\"lts\">id,x;") + sub + "</text>");
        auto lootsie = std::make_shared<LootsieService>();
        lootsie->initialize();
        EXPECT_EQ(lootsie->timerDelay(), delay) << sub;
        // A rejected interval does not switch the timer off; it runs at the default delay.
        EXPECT_TRUE(lootsie->timerRunning()) << sub;
    }
}

TEST_F(GameServicesTest, LootsieAwardsTimerLevelCompleteAndTheGamesIdsAtItsLocation) {
    auto ext = rt::ScriptedProvider::install(kLootsie);
    settings("<text lang=\"lts\">id,lootsie-app;location,topRight;timer,1000</text>");
    auto lootsie = std::make_shared<LootsieService>();
    lootsie->toggleTimer(true);  // nothing before it is initialised
    EXPECT_FALSE(lootsie->timerRunning());
    lootsie->initialize();
    EXPECT_EQ(callsOf(*ext, "initFunctionKey"), (std::vector<std::vector<std::string>>{{"lootsie-app"}}));
    EXPECT_EQ(lootsie->location(), LootsieService::TOP_RIGHT_POSITION);

    // With an interval of 1000 this yields exactly two timer awards. The steps that follow leave
    // the clock alone, so they add no third.
    runtime_.advance(2000);
    lootsie->receiveGameState("level_end");
    // This state earns no award; only the two level_end states around it appear in the list below.
    lootsie->receiveGameState("playing");
    lootsie->receiveGameState("level_end");
    lootsie->grantAchievement("level3completed");
    lootsie->toggleTimer(false);  // the game paused
    // Five more intervals pass here. A timer still running would add five awards to the end of the
    // list.
    runtime_.advance(5000);
    std::vector<std::vector<std::string>> awards = {{"timer", "topRight"},
                                                    {"timer", "topRight"},
                                                    {"levelComplete", "topRight"},
                                                    {"levelComplete", "topRight"},
                                                    {"level3completed", "topRight"}};
    EXPECT_EQ(callsOf(*ext, "showAchievementFunctionKey"), awards);

    lootsie->displayScoreboard("level1");
    lootsie->displayAchievements();
    // Scoreboard and achievements both open the same web view, hence two calls under one name.
    EXPECT_EQ(ext->count("showWebViewFunctionKey"), 2);
    lootsie->submitScore("level1", 5);
    // The 8 are one init call, five awards and two web views, so submitScore added none.
    EXPECT_EQ(ext->calls().size(), 8u) << "a score goes nowhere";
}

TEST_F(GameServicesTest, ASupersededLootsieAwardsNoMoreTimerAchievements) {
    auto ext = rt::ScriptedProvider::install(kLootsie);
    settings("<text lang=\"lts\">id,x;timer,1000</text>");
    auto lootsie = std::make_shared<LootsieService>();
    lootsie->initialize();
    runtime_.advance(1000);
    // Unlike toggleTimer(false), this is final. The single award counted below came from the 1000
    // before it; the 10000 after it would otherwise bring ten more.
    lootsie->supersede();
    lootsie->toggleTimer(true);  // a resume cannot bring it back
    runtime_.advance(10000);
    EXPECT_FALSE(lootsie->timerRunning());
    EXPECT_EQ(ext->count("showAchievementFunctionKey"), 1);
}

TEST_F(GameServicesTest, AFailingLootsieCallIsDropped) {
    auto ext = rt::ScriptedProvider::install(kLootsie);
    // The provider now fails this call with an error, which grantAchievement has to swallow so
    // that it does not reach the game.
    ext->fail("showAchievementFunctionKey", "no session");
    auto lootsie = std::make_shared<LootsieService>();
    lootsie->initialize();
    EXPECT_NO_THROW(lootsie->grantAchievement("a"));
}

// Inherits the TearDown that unregisters the provider. The mapping is loaded before the service is
// built, and no test here signs in until it sends main_menu.
class GoogleTest : public GameServicesTest {
protected:
    void SetUp() override {
        ext_ = rt::ScriptedProvider::install(kGoogle);
        ext_->answer("isSupported", true);
        // level1 is listed twice, and the first entry wins: later tests expect CgkIabc, not
        // CgkIzzz. The entry blank has no Google id and must count as unmapped.
        settings("<text lang=\"goo\">level1,CgkIabc;level2,CgkIdef;level1,CgkIzzz;blank,</text>");
        service_ = std::make_shared<GooglePlayGameService>();
    }
    std::shared_ptr<rt::ScriptedProvider> ext_;
    std::shared_ptr<GooglePlayGameService> service_;
};

TEST_F(GoogleTest, NothingReachesGoogleBeforeTheFirstMainMenu) {
    service_->receiveGameState("playing");
    service_->submitScore("level1", 3);
    service_->grantAchievement("level1");
    service_->displayScoreboard("level1");
    service_->displayAchievements();
    EXPECT_TRUE(ext_->calls().empty());
    // The scripted device does support the service, yet each request is logged as unsupported,
    // because support is not established until the first main_menu.
    for (const char* line :
         {"Submit Score, but GooglePlay service is not supported", "Grant Achievement, but GooglePlay service is not supported",
          "DisplayScoreboard, but GooglePlay service is not supported",
          "DisplayAchievements, but GooglePlay service is not supported"})
        EXPECT_TRUE(log_.mentions(line)) << line;
}

TEST_F(GoogleTest, TheFirstMainMenuSignsInOnceAndGameIdsGoThroughTheMapping) {
    service_->receiveGameState("main_menu");
    service_->receiveGameState("main_menu");
    EXPECT_EQ(ext_->count("signIn"), 1);
    // Already true before any sign-in result arrives, so requests are accepted while signing in;
    // the success status below leaves it unchanged.
    EXPECT_TRUE(service_->supported());
    ext_->emitStatus(GooglePlayGameService::SIGN_IN_SUCCEEDED, "info");
    // Advancing by 0 lets the emitted status be handled without moving time forward.
    runtime_.advance(0);
    EXPECT_TRUE(service_->supported());

    service_->submitScore("level1", 1234.5);
    service_->grantAchievement("level2");
    service_->displayScoreboard("level1");
    service_->displayAchievements();
    // The fraction is kept here, whereas GameCircle cuts 99.9 down to 99.
    EXPECT_EQ(callsOf(*ext_, "submitScore"), (std::vector<std::vector<std::string>>{{"CgkIabc", "1234.5"}}));
    EXPECT_EQ(callsOf(*ext_, "unlockAchievement"), (std::vector<std::vector<std::string>>{{"CgkIdef"}}));
    EXPECT_EQ(callsOf(*ext_, "showLeaderboard"), (std::vector<std::vector<std::string>>{{"CgkIabc"}}));
    EXPECT_EQ(ext_->count("showAchievements"), 1);
}

TEST_F(GoogleTest, AGameIdWithoutAGoogleIdIsRefusedNotSentBlank) {
    service_->receiveGameState("main_menu");
    for (const char* id : {"level9", "blank", ""}) {
        service_->submitScore(id, 1);
        service_->grantAchievement(id);
        service_->displayScoreboard(id);
    }
    // Three ids through three requests make nine refusals; a sum of 0 shows that none of them got
    // through.
    EXPECT_EQ(ext_->count("submitScore") + ext_->count("unlockAchievement") + ext_->count("showLeaderboard"), 0);
    EXPECT_TRUE(log_.mentions("Submit Score refused: no GooglePlay id is mapped to level9"));
    EXPECT_TRUE(log_.mentions("Grant Achievement refused: no GooglePlay id is mapped to blank"));
}

TEST_F(GoogleTest, AFailedSignInRefusesEverythingForTheRestOfTheRun) {
    service_->receiveGameState("main_menu");
    ext_->emitStatus(GooglePlayGameService::SIGN_IN_FAILED, "error");
    runtime_.advance(0);
    EXPECT_FALSE(service_->supported());
    EXPECT_TRUE(log_.mentions("something went wrong signing into GooglePlay Services."));
    service_->receiveGameState("main_menu");  // no second try
    // Even a success arriving after the failure does not restore support, so the grant below is
    // still refused.
    ext_->emitStatus(GooglePlayGameService::SIGN_IN_SUCCEEDED, "info");
    runtime_.advance(0);
    service_->grantAchievement("level1");
    EXPECT_EQ(ext_->count("signIn"), 1);
    EXPECT_EQ(ext_->count("unlockAchievement"), 0);
    EXPECT_FALSE(service_->supported());
}

TEST_F(GoogleTest, ADeviceWithoutGooglePlayGamesNeverSignsIn) {
    // Two ways to lack support: the query itself fails, or it answers false. Each round installs
    // its own provider and builds a new service, because a service settles support at its first
    // main menu.
    for (bool answers : {false, true}) {
        rt::test::TestRuntime run;
        auto ext = rt::ScriptedProvider::install(kGoogle);
        if (answers)
            ext->answer("isSupported", false);
        else
            ext->fail("isSupported", "no play services");
        auto service = std::make_shared<GooglePlayGameService>();
        service->receiveGameState("main_menu");
        EXPECT_FALSE(service->supported());
        EXPECT_EQ(ext->count("signIn"), 0);
    }
    // The log covers both rounds, so this proves the message came from at least one of them, not
    // from each.
    EXPECT_TRUE(log_.mentions("GooglePlay Service Not Supported"));
}

TEST_F(GameServicesTest, GameCirclePassesTheGamesIdsAndLogsItsNotices) {
    auto ext = rt::ScriptedProvider::install(kCircle);
    auto circle = std::make_shared<AmazonGameCircleService>();
    circle->initialize();
    ext->emitStatus(AmazonGameCircleService::SERVICE_READY, "signed in as Player");
    ext->emitStatus(AmazonGameCircleService::SERVICE_NOT_READY, "offline");
    // Both statuses were emitted before this, and a single advance handles the two.
    runtime_.advance(0);
    EXPECT_TRUE(log_.mentions("GameCircle service ready: signed in as Player"));
    EXPECT_TRUE(log_.mentions("GameCircle service not ready: offline"));

    circle->submitScore("level1", 99.9);
    // Scores go out as whole numbers: 99.9 is cut to 99, not rounded to 100, and a value that is
    // not a number becomes 0.
    circle->submitScore("level1", std::nan(""));
    circle->grantAchievement("naturalWin");
    circle->displayScoreboard("level1");
    circle->displayAchievements();
    EXPECT_EQ(callsOf(*ext, "submitScore"), (std::vector<std::vector<std::string>>{{"level1", "99"}, {"level1", "0"}}));
    // grantAchievement takes only the id; the service adds the 100 itself. The id goes through
    // unchanged, with no mapping as for Google.
    EXPECT_EQ(callsOf(*ext, "updateAchievement"), (std::vector<std::vector<std::string>>{{"naturalWin", "100"}}));
    EXPECT_EQ(ext->count("showLeaderboards"), 1);
    EXPECT_EQ(ext->count("showAchievements"), 1);
}

}  // namespace
