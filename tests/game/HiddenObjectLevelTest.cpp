/*
 * Plays whole levels through the clock, taps and actions, and checks how a level runs, ends and
 * hands over to the next. A level goes from its base round through a bonus message and bonus
 * rounds to the turning of time into points, then a wait, then a prompt whose tap moves on;
 * options cut stages out, and a clock at zero loses instead. Nothing moves by itself: time passes
 * in runtime_->advance. Most checks read variables and the record of fired actions, so tests clear
 * the record before a step they want to see alone.
 */
#include <gtest/gtest.h>

#include "HiddenObjectFixture.h"
#include "rt/input/InputDispatcher.h"
#include "rt/input/MouseEvent.h"
#include "rt/tween/Tween.h"
#include "zkgameapi/ZKGameAPI.h"

namespace {

class LevelWalk : public gametest::HiddenObjectFixture {
protected:
    // Runs frames until the level end's wait has passed.
    void toContinuePrompt() {
        // Up to 400 frames of 50 ms, 20 seconds in all, so a prompt that never comes fails the
        // test instead of hanging it.
        for (int i = 0; i < 400 && !ho->tapToContinue; ++i) runtime_->advance(50);
        ASSERT_TRUE(ho->tapToContinue);
    }
    // A tap far from every object.
    void miss() { ho->tap({590, 810}, {590, 810}); }
};

// One level from start to finish, each part going on from the state the last one left, so the
// numbers build on one another and the steps cannot be reordered.
TEST_F(LevelWalk, FromTheFirstTapToTheNextLevelsSave) {
    scenes({normals(20), normals(12)});
    play();
    EXPECT_EQ(var("timeDisplay"), "3:00");
    EXPECT_EQ(num("displayPageNumber"), 1);
    EXPECT_TRUE(ho->clockRunning());
    runtime_->advance(1000);
    EXPECT_EQ(var("timeDisplay"), "2:59");

    // Five free misses, then each costs five seconds and plays the miss sound.
    for (int i = 0; i < 5; ++i) miss();
    EXPECT_FALSE(firedLine("playSound,sounds/missedClick.mp3"));
    // Three minutes less the one second run so far; taps themselves take no time.
    EXPECT_DOUBLE_EQ(num("timeLeft"), 179);
    miss();
    EXPECT_TRUE(firedLine("playSound,sounds/missedClick.mp3"));
    // The sixth miss is the first to cost: 179 - 5 = 174.
    EXPECT_DOUBLE_EQ(num("timeLeft"), 174);
    // A find gives one free miss back.
    tapOn(active().front());
    EXPECT_TRUE(firedLine("playSound,sounds/foundObject1.mp3"));
    EXPECT_EQ(num("score"), 50);
    EXPECT_EQ(num("itemsLeft"), 8);
    miss();
    EXPECT_DOUBLE_EQ(num("timeLeft"), 174) << "the miss given back by the find is free";
    miss();
    EXPECT_DOUBLE_EQ(num("timeLeft"), 169);

    // A hint in count mode: spent, the first findable object revealed.
    auto first = active().front();
    fired.clear();
    ActionManager::doAction("showHint");
    EXPECT_EQ(num("hintsLeft"), 2);
    EXPECT_TRUE(firedLine("playSound,sounds/hintReveal.mp3"));
    runtime_->advance(600);
    EXPECT_NE(first->colorTransform().redOffset, 0) << "the hinted object turns white";

    // The base round complete with time to spare: the bonus message waits, clock stopped.
    findAllActive();
    // Eight finds here and the one earlier make the nine of the base round.
    EXPECT_TRUE(ho->levelPassed);
    EXPECT_EQ(var("showBonusRoundMessage"), "true");
    EXPECT_EQ(var("roundText"), "!");
    EXPECT_TRUE(firedLine("playSound,sounds/roundWin1.mp3"));
    EXPECT_FALSE(ho->clockRunning());
    EXPECT_EQ(var("waitingForNextLevel"), "true");
    // The first bonus round: one object, points doubled, the clock at five seconds a second.
    ActionManager::doAction("startBonusRound");
    EXPECT_EQ(var("showBonusRoundMessage"), "false");
    EXPECT_EQ(num("itemsLeft"), 1);
    ASSERT_EQ(active().size(), 1u);
    EXPECT_EQ(ho->itemFindDisplay->itemList.size(), 1u);
    double before = num("timeLeft");
    runtime_->advance(1000);
    // Five seconds of clock for one of real time. The value is read back as a difference because
    // the time spent on the hint has already left a fraction.
    EXPECT_NEAR(before - num("timeLeft"), 5, 1e-6);
    double score = num("score");
    fired.clear();
    tapOn(active().front());
    // The find pays 50 * 2.
    EXPECT_EQ(num("score"), score + 100);
    EXPECT_TRUE(firedLine("playSound,sounds/foundObject2.mp3"));
    // More than 20 s left: the second bonus round starts at once.
    EXPECT_EQ(var("roundText"), " 2!");
    EXPECT_EQ(num("comboMult"), 4);
    EXPECT_EQ(num("itemsLeft"), 2);
    EXPECT_TRUE(ho->clockRunning());

    // Run the clock down to 20 s, then finish the round: time to points, then "Time's Up!".
    while (num("timeLeft") > 20) runtime_->advance(100);
    double left = num("timeLeft");
    score = num("score");
    findAllActive();
    EXPECT_TRUE(ho->timeToPointsRunning());
    EXPECT_FALSE(ho->acceptTaps);
    while (ho->timeToPointsRunning()) runtime_->advance(30);
    // Rebuilds the payout: whole seconds rounded up, taken in fives worth 50 while more than five
    // are left, then one by one at 10. With 20 seconds that is 3 * 50 + 5 * 10 = 200. The tiny
    // subtraction keeps a rounding error just above a whole second from adding one.
    double seconds = std::ceil(left - 1e-9);
    double expected = std::floor((seconds - 1) / 5) * 50;  // fives while more than five are left
    double rest = seconds - std::floor((seconds - 1) / 5) * 5;
    expected += rest * 10;
    // The two finds of the second bonus round pay 50 * 4 each, on top of the time.
    EXPECT_EQ(num("score"), score + 2 * 200 + expected);
    EXPECT_EQ(var("timeDisplay"), "0:00");
    EXPECT_TRUE(firedLine("externalAPICall,checkLevelAds"));
    EXPECT_TRUE(firedLine("externalAPICall,awardAchievement,level0completed"));
    bool timesUp = false;
    // The overlay may hold other children too, so the cast picks out the text effects and one
    // match is enough.
    for (auto& child : ho->textOverlaySprite->children())
        if (auto pop = std::dynamic_pointer_cast<wrenfold::hiddenObject::SceneTextEffect>(child))
            timesUp = timesUp || pop->text == "Time's Up!";
    EXPECT_TRUE(timesUp);

    // Taps in the 2000 ms wait do nothing; then the list says "Tap to continue".
    runtime_->advance(1900);
    EXPECT_FALSE(ho->tapToContinue);
    EXPECT_FALSE(ho->itemFindDisplay->continuebox);
    toContinuePrompt();
    ASSERT_TRUE(ho->itemFindDisplay->continuebox);
    EXPECT_DOUBLE_EQ(ho->itemFindDisplay->listSprite->alpha(), 0.3);
    // The level's clock stays stopped through a pause and resume.
    ActionManager::doAction("gameLevelPauseGame");
    ActionManager::doAction("gameLevelResumeGame");
    EXPECT_FALSE(ho->clockRunning());
    fired.clear();
    // With the prompt up, a tap anywhere goes on. The same tap that was a miss before now fires
    // the scene change.
    miss();
    EXPECT_TRUE(firedLine("playSound,sounds/sceneAdvance.mp3"));
    EXPECT_TRUE(firedLine("setScene,1"));
    EXPECT_EQ(num("currentLevel"), 1);
    EXPECT_EQ(num("highestLevel"), 1);
    // The level flow's setScene would show the play menu; its start saves the progress.
    play();
    // The save is made when a level starts, so it names the level being played; the page number is
    // that level plus one.
    EXPECT_EQ(num("savedLevel"), 1);
    EXPECT_EQ(num("displayPageNumber"), 2);
    EXPECT_FALSE(ho->levelPassed);
    EXPECT_TRUE(ho->acceptTaps);
}

TEST_F(LevelWalk, TheClockAtZeroLosesTheLevelAndKeepsTheScore) {
    scenes({normals(12)});
    GameState::set("gameInProgress", "true");
    play();
    tapOn(active().front());
    while (num("timeLeft") >= 30) runtime_->advance(100);
    EXPECT_TRUE(ho->clockTicking) << "the loop starts under 30 s";
    // 1900 steps of 100 ms are 190 seconds, more than the three-minute clock, so the loop ends by
    // the loss or the checks fail.
    for (int i = 0; i < 1900 && var("gameInProgress") == "true"; ++i) runtime_->advance(100);
    EXPECT_TRUE(firedLine("showMenu,lose"));
    EXPECT_EQ(var("gameInProgress"), "false");
    // The score is the one find: a loss turns no time into points.
    EXPECT_EQ(num("score"), 50);
    EXPECT_FALSE(ho->clockRunning());
    EXPECT_FALSE(ho->clockTicking) << "and stops with the loss";
    EXPECT_EQ(num("savedLevel"), 0);
}

// Five seconds is exactly what the miss costs, so the clock lands on zero. In the base round that
// is a loss. Once the base round is passed the level counts as won, and reaching zero goes on to
// the points phase instead.
TEST_F(LevelWalk, APenalisedMissWithFiveSecondsLeftLosesOrConvertsByRound) {
    for (bool passed : {false, true}) {
        SCOPED_TRACE(passed ? "after the base round" : "in the base round");
        scenes({normals(12)});
        play();
        // At -1 no free miss is left, so the next one is charged. At 0 there is still one to use.
        ho->freeMissCount = -1;
        ho->levelPassed = passed;
        GameState::set("timeLeft", 5);
        ho->tap({590, 810}, {590, 810});
        EXPECT_EQ(firedLine("showMenu,lose"), !passed);
        EXPECT_EQ(ho->timeToPointsRunning(), passed);
    }
}

TEST_F(LevelWalk, AnUntimedLevelTakesPointsForMissesAndKeepsItsClock) {
    scenes({normals(12)});
    GameState::set("score", 10);
    play("useTimer=\"false\"");
    // Uses up the five free misses; the sixth below costs 25 points, which takes 10 to -15.
    for (int i = 0; i < 5; ++i) ho->tap({590, 810}, {590, 810});
    ho->tap({590, 810}, {590, 810});
    EXPECT_EQ(num("score"), -15) << "the score may go below zero";
    GameState::set("hintPower", 0);
    runtime_->advance(5000);
    EXPECT_EQ(var("timeDisplay"), "3:00");
    EXPECT_FALSE(ho->clockTicking);
    // The charge grows by 100 a second, and it does so although the untimed level's display stands
    // still.
    EXPECT_NEAR(num("hintPower"), 500, 1e-6) << "the charge grows while the clock runs";
}

TEST_F(LevelWalk, HintsInChargeModeNeedAFullChargeAndCountModeSpendsOnePerHint) {
    scenes({normals(12)});
    play("hintMode=\"time\"");
    GameState::set("hintsLeft", 3);
    // A full charge is 1000. The hint uses all of it and needs ten seconds to be ready again.
    GameState::set("hintPower", 1000);
    ActionManager::doAction("showHint");
    EXPECT_EQ(num("hintPower"), 0);
    EXPECT_EQ(var("hintAvailable"), "false");
    EXPECT_EQ(num("hintsLeft"), 3) << "charge mode leaves the count alone";
    fired.clear();
    // 9900 ms bring the charge to 990, so this request is refused; the next 100 ms complete it.
    runtime_->advance(9900);
    ActionManager::doAction("showHint");
    EXPECT_FALSE(firedLine("playSound,sounds/hintReveal.mp3")) << "not yet full";
    runtime_->advance(100);
    EXPECT_EQ(var("hintAvailable"), "true");
    ActionManager::doAction("showHint");
    EXPECT_TRUE(firedLine("playSound,sounds/hintReveal.mp3"));

    // Without the attribute the level counts hints again. Two requests with one hint left end at 0
    // and not at -1.
    play();
    GameState::set("hintsLeft", 1);
    ActionManager::doAction("showHint");
    ActionManager::doAction("showHint");
    EXPECT_EQ(num("hintsLeft"), 0) << "none left: nothing more is spent";
}

// Each row skips the bonus message and the points phase by another route, so the score is 50 for
// each object and nothing else. The closing text depends on the route.
TEST_F(LevelWalk, CasualModeAndNoBonusEndTheLevelRightAfterTheLastFind) {
    struct Case {
        const char* what;
        const char* item;
        bool casual;
        const char* message;
    } cases[] = {
        {"casual", "", true, "Good Job!"},
        {"useBonus false", "useBonus=\"false\"", false, "Time's Up!"},
        {"findAll", "mode=\"findAll\" useBonus=\"false\"", false, "Good Job!"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        scenes({normals(12)});
        GameState::set("casualMode", c.casual ? "true" : "false");
        GameState::set("score", 0);
        play(c.item);
        findAllActive();
        EXPECT_TRUE(ho->levelEnded());
        EXPECT_FALSE(ho->timeToPointsRunning());
        EXPECT_EQ(var("showBonusRoundMessage"), "false");
        EXPECT_EQ(num("score"), 50 * ho->activeItemList.size()) << "no time turned into points";
        std::string shown;
        // Keeps the text of the last effect in the overlay, the one added on top.
        for (auto& child : ho->textOverlaySprite->children())
            if (auto pop = std::dynamic_pointer_cast<wrenfold::hiddenObject::SceneTextEffect>(child))
                shown = pop->text;
        EXPECT_EQ(shown, c.message);
    }
    GameState::set("casualMode", "false");
}

TEST_F(LevelWalk, TheLevelsAchievementNamesTheLevelJustPlayedCountedFromZero) {
    // The player's "Level 4" is the achievement "level3completed", however the level was reached:
    // in turn, picked on the level select, or continued from a save (whose number comes back as text).
    struct Case {
        const char* what;
        // currentLevel is numeric, so the text "3" is converted when it is set and must name the
        // same achievement as the number.
        rt::Value level;
        const char* achievement;
    } cases[] = {
        {"the first level", rt::Value(0), "externalAPICall,awardAchievement,level0completed"},
        {"picked on the level select", rt::Value(3), "externalAPICall,awardAchievement,level3completed"},
        {"continued from a save", rt::Value(std::string("3")), "externalAPICall,awardAchievement,level3completed"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Five levels, so that level 3 exists and is not the last one.
        scenes({normals(10), normals(10), normals(10), normals(10), normals(10)});
        GameState::set("currentLevel", c.level);
        play("useBonus=\"false\"");
        findAllActive();
        ASSERT_TRUE(ho->levelEnded());
        std::vector<std::string> achievements;
        for (const auto& line : fired)
            if (line.find("awardAchievement") != std::string::npos) achievements.push_back(line);
        // Comparing the whole list also proves that the award was fired once and under no other
        // name.
        EXPECT_EQ(achievements, std::vector<std::string>{c.achievement});
        EXPECT_EQ(num("displayPageNumber"), num("currentLevel") + 1) << "the player's count starts at 1";
    }
}

TEST_F(LevelWalk, TrainModeRevealsEachObjectAndEndsWhenNoneIsLeft) {
    scenes({normals(3)});
    play("mode=\"train\"", "itemStyle=\"train\" layoutStyle=\"grid\"");
    int steps = 0;
    // Bounded at ten, well above the three steps expected.
    while (!ho->levelEnded() && steps < 10) {
        ASSERT_EQ(active().size(), 1u);
        // The list shows three entries throughout while one object at a time can be found.
        EXPECT_EQ(ho->itemFindDisplay->itemList.size(), 3u);
        // A running tween on the object is the trace of the reveal.
        EXPECT_TRUE(rt::Tween::isTweening(active().front().get())) << "revealed as by a hint";
        tapOn(active().front());
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(num("hintsLeft"), 3) << "train reveals spend no hint";
    // Lets a minute pass after the end, time in which a clock still running could act on the
    // finished level.
    runtime_->advance(60000);
    EXPECT_FALSE(firedLine("showMenu,lose")) << "an ended level is never lost afterwards";
}

TEST_F(LevelWalk, WinningTheLastLevelUnlocksTheNextModeAndSaves) {
    scenes({normals(10), normals(10)});
    // The second of two levels, so winning it ends the mode. The menu name says which mode is
    // being played, and with the story interface it is the picture mode that opens.
    GameState::set("currentLevel", 1);
    GameState::set("currentMenuName", "interface_story");
    GameState::set("pictureModeLocked", "true");
    play("useBonus=\"false\"");
    findAllActive();
    toContinuePrompt();
    fired.clear();
    // A click on the list goes on just as a tap on the scene does.
    ho->itemFindDisplay->dispatchEvent(rt::MouseEvent::CLICK);
    EXPECT_TRUE(firedLine("externalAPICall,naturalWin"));
    EXPECT_TRUE(firedLine("showMenu,won"));
    EXPECT_EQ(var("pictureModeLocked"), "false");
    EXPECT_EQ(var("gameInProgress"), "false");
    // Locks the mode again in memory, so the "false" read after loading must come from the store.
    GameState::set("pictureModeLocked", "true");
    GameState::loadPreviousGame();
    EXPECT_EQ(var("pictureModeLocked"), "false") << "saved with the progress";
}

TEST_F(LevelWalk, ALevelWithoutBonusRoundsLeavesTheNextOneItsOwn) {
    // The option sits on the level's own entry here and not on the play item, so it must hold for
    // this level and be forgotten by the next.
    scenes({normals(10), normals(10)}, "useBonus=\"false\"");
    play();
    findAllActive();
    EXPECT_TRUE(ho->levelEnded());
    EXPECT_EQ(var("showBonusRoundMessage"), "false");
    GameState::set("currentLevel", 1);
    play();
    findAllActive();
    EXPECT_EQ(var("showBonusRoundMessage"), "true");
    // Taps while the message waits are still tested: nothing is findable, so they are misses.
    ho->freeMissCount = 0;
    // The first tap uses the last free miss, 0 to -1; the second is charged and plays the sound.
    tapOn(ho->currentItems.front());
    EXPECT_EQ(ho->freeMissCount, -1);
    fired.clear();
    tapOn(ho->currentItems.front());
    EXPECT_TRUE(firedLine("playSound,sounds/missedClick.mp3"));
}

// An action on the level's entry replaces the usual step to the next level: the action is fired
// and currentLevel stays where it is.
TEST_F(LevelWalk, AnEntryWithAnOnCompleteActionKeepsTheLevelNumber) {
    scenes({normals(10), normals(10)}, "onCompleteAction=\"showMenu,root\"");
    play("useBonus=\"false\"");
    findAllActive();
    toContinuePrompt();
    miss();
    EXPECT_TRUE(firedLine("showMenu,root"));
    EXPECT_EQ(num("currentLevel"), 0);
}

TEST_F(LevelWalk, ANewLevelStartedDuringTheLastOnesEndStartsClean) {
    // Three moments to break in: 0 while the bonus message waits, 1 during the wait after the
    // level's end, 2 with the prompt already up. Inside the loop this name hides the fixture's
    // stage.
    for (int stage = 0; stage < 3; ++stage) {
        SCOPED_TRACE(stage);
        scenes({normals(20)});
        play();
        findAllActive();
        if (stage == 0) {
            ASSERT_EQ(var("showBonusRoundMessage"), "true");
        } else {
            ActionManager::doAction("nextLevel");
            if (stage == 2) toContinuePrompt();
        }
        double score = num("score");
        play();
        // Longer than the 2000 ms wait, so a wait left over from the old level would have raised
        // its prompt by now.
        runtime_->advance(3000);
        EXPECT_FALSE(ho->tapToContinue);
        EXPECT_FALSE(ho->itemFindDisplay->continuebox);
        EXPECT_EQ(var("showBonusRoundMessage"), "false");
        EXPECT_EQ(num("score"), score);
        EXPECT_TRUE(ho->clockRunning());
        tapOn(active().front());
        EXPECT_EQ(num("score"), score + 50) << "its first tap is a find";
    }
}

// cheatsOn is true in each pass, so the platform alone decides. An empty platform name counts as
// no testing host.
TEST_F(LevelWalk, TheCheatKeyWorksOnlyUnderATestingHost) {
    scenes({normals(12)});
    rt::InputDispatcher keys(stage);
    for (const char* platform : {"", "android", "desktop"}) {
        SCOPED_TRACE(platform);
        brindlecove::zkgameapi::ZKGameAPI::setPlatform(platform);
        GameState::set("cheatsOn", "true");
        play();
        // The key goes through the stage's input path, as a real key press would.
        keys.keyDown(wrenfold::hiddenObject::HiddenObjectInterface::CHEAT_KEY, 'n');
        EXPECT_EQ(ho->levelEnded(), std::string(platform) == "desktop");
    }
}

TEST_F(LevelWalk, LeavingThePlayScreenStopsItsClockItsPhaseAndItsWait) {
    scenes({normals(20)});
    // 0 leaves while the clock runs, 1 while time turns into points, 2 during the wait before the
    // prompt.
    for (int what = 0; what < 3; ++what) {
        SCOPED_TRACE(what);
        stage->addChild(ho);
        play();
        if (what == 1) {
            findAllActive();
            ActionManager::doAction("startBonusRound");
            // Starts the points phase directly, without playing the bonus round to its end.
            ho->awardBonusPoints();
        } else if (what == 2) {
            ActionManager::doAction("nextLevel");
        }
        double left = num("timeLeft");
        double score = num("score");
        ho->removeFromParent();
        // Five seconds would be enough to move each of the three along if anything still ran off
        // the stage.
        runtime_->advance(5000);
        EXPECT_FALSE(ho->clockRunning());
        EXPECT_FALSE(ho->tapToContinue);
        EXPECT_DOUBLE_EQ(num("timeLeft"), left);
        EXPECT_DOUBLE_EQ(num("score"), score) << "no time turned into points off the screen";
        // A screen that only crossed over (a transition) and comes back goes on where it was.
        stage->addChild(ho);
        runtime_->advance(2100);
        // One sign of progress per case: the clock has dropped, the time has all been turned into
        // points, or the prompt has come. The array is indexed by the case, and 2100 ms are enough
        // for the 2000 ms wait.
        bool goesOn[] = {num("timeLeft") < left, var("timeDisplay") == "0:00", ho->tapToContinue};
        EXPECT_TRUE(goesOn[what]);
    }
}

TEST_F(LevelWalk, ObjectsTakenOffTheSceneEndTheirTweens) {
    scenes({normals(12)});
    play();
    ActionManager::doAction("showHint");
    runtime_->advance(1500);
    // A weak pointer, so the test does not itself keep the object alive and spoil the last check.
    std::weak_ptr<Item> hinted = active().front();
    ASSERT_TRUE(rt::Tween::isTweening(hinted.lock().get()));
    play();
    // The object may be gone already, which is as good; if something still holds it for a moment,
    // its tween must have ended.
    if (auto old = hinted.lock()) {
        EXPECT_FALSE(rt::Tween::isTweening(old.get()));
    }
    runtime_->advance(3000);
    EXPECT_FALSE(hinted.lock()) << "nothing keeps the old object";
}

TEST_F(LevelWalk, AHintIsKeptWhenNothingIsLeftToFind) {
    scenes({normals(12)});
    play();
    // Between the base round and the bonus round no object is findable, so a hint has nothing to
    // show and must not be spent.
    findAllActive();
    ASSERT_EQ(var("showBonusRoundMessage"), "true");
    GameState::set("hintsLeft", 2);
    fired.clear();
    ActionManager::doAction("showHint");
    EXPECT_EQ(num("hintsLeft"), 2);
    EXPECT_FALSE(firedLine("playSound,sounds/hintReveal.mp3"));
}

// Each scene runs short of what its rounds would ask for: four objects where the default takes
// nine, or eleven, which leave two after the base round. A round that set its target above what is
// there could not be finished by finding.
TEST_F(LevelWalk, NoRoundWaitsForObjectsThatAreNotThere) {
    struct Case {
        const char* what;
        std::string scene;
        const char* item;
    };
    std::vector<Case> cases = {
        {"group mode, a bonus round after every object", normals(12, "group=\"G\""), "mode=\"groupFind\""},
        {"untimed, bonus rounds past the last object", normals(11), "useTimer=\"false\""},
        {"findAll with five features",
         entry("F0", 0, 300, "feature") + entry("F1", 50, 300, "feature") + entry("F2", 100, 300, "feature") +
             entry("F3", 150, 300, "feature") + entry("F4", 200, 300, "feature") + normals(2),
         "mode=\"findAll\""},
        {"default with too few normal objects", normals(4), ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        scenes({c.scene});
        play(c.item);
        // At most 200 passes of 100 ms, 20 seconds of play. The bonus message waits for an action,
        // so the loop starts the round itself.
        for (int i = 0; i < 200 && !ho->levelEnded(); ++i) {
            if (var("showBonusRoundMessage") == "true") ActionManager::doAction("startBonusRound");
            findAllActive();
            runtime_->advance(100);
        }
        EXPECT_TRUE(ho->levelEnded()) << "the level reaches its end by finding";
        EXPECT_FALSE(firedLine("showMenu,lose"));
    }
}

TEST_F(LevelWalk, TheFirstGroupRoundAsksForAtLeastOneAndGroupsFollowEachOther) {
    // N0 to N5 form one group and N6 to N11 the other; the offset keeps names and places apart.
    std::string scene = normals(6, "group=\"A\"") + normals(6, "group=\"B\"", 6);
    for (int seed = 0; seed < 8; ++seed) {
        SCOPED_TRACE(seed);
        // Gives each pass its own fixed random sequence, so different draws are tried and a
        // failing one can be repeated from its number.
        runtime_->random() = rt::Random(static_cast<uint64_t>(seed) + 100);
        scenes({scene});
        play("mode=\"groupFind\" useBonus=\"false\"");
        std::set<std::string> groups;
        for (int round = 0; round < 30 && !ho->levelEnded(); ++round) {
            EXPECT_GE(ho->itemsToFindPerLevel, 1);
            groups.insert(var("levelGroupName"));
            // Taps as many as the round asks for, fetching the active objects anew each time
            // because the last find of a round brings in the next group. The check for an empty
            // list guards front().
            for (int k = 0; k < ho->itemsToFindPerLevel && !active().empty(); ++k) tapOn(active().front());
        }
        EXPECT_TRUE(ho->levelEnded());
        // The level may not end while objects of either group are left.
        EXPECT_EQ(ho->totalFoundInLevel, static_cast<double>(ho->allItemsList.size()));
    }
}

TEST_F(LevelWalk, StoryTextAndMusicComeFromTheLevelAndNeverFromTheOneBefore) {
    wrenfold::core::DataXML::setText(
        "<brcGame><config/><customLevelInformation><level name=\"0\" sceneText=\"tale\" musicAudio=\"song\"/>"
        "</customLevelInformation></brcGame>");
    scenes({normals(10), normals(10)});
    // The level's entry holds the name of a variable, not the text, so "tale" is looked up when
    // the level starts.
    GameState::set("tale", "Once upon a time");
    play();
    EXPECT_EQ(var("showStoryText"), "true");
    EXPECT_EQ(var("storyText"), "Once upon a time");
    EXPECT_EQ(var("currentMusic"), "song");
    EXPECT_TRUE(firedLine("resumeMusic"));
    // scene0text is built from the level number and comes before the name given in the entry.
    GameState::set("scene0text", "By number");
    play();
    EXPECT_EQ(var("storyText"), "By number") << "the level's own variable wins";
    // Level 1 has no entry: its story must be off and not left from level 0, while the music plays
    // on.
    GameState::set("currentLevel", 1);
    play();
    EXPECT_EQ(var("showStoryText"), "false");
    EXPECT_EQ(var("currentMusic"), "song") << "no entry: the music stays";
}

TEST_F(LevelWalk, AClockHeldForTheStoryStartsOnlyOnItsAction) {
    scenes({normals(10)});
    // Holds the clock at the start of the level until "startGameTimer" is fired.
    play("startTime=\"false\"");
    runtime_->advance(3000);
    EXPECT_EQ(var("timeDisplay"), "3:00");
    ActionManager::doAction("gameLevelPauseGame");
    ActionManager::doAction("gameLevelResumeGame");
    runtime_->advance(3000);
    EXPECT_EQ(var("timeDisplay"), "3:00") << "a resume does not start a held clock";
    ActionManager::doAction("startGameTimer");
    runtime_->advance(1000);
    EXPECT_EQ(var("timeDisplay"), "2:59");
    // Now that the clock has been started, a pause stops it and a resume carries on from the same
    // second: 2:59 stays through the pause and then goes to 2:58.
    ActionManager::doAction("gameLevelPauseGame");
    EXPECT_EQ(var("gamePaused"), "true");
    runtime_->advance(3000);
    EXPECT_EQ(var("timeDisplay"), "2:59");
    ActionManager::doAction("gameLevelResumeGame");
    runtime_->advance(1000);
    EXPECT_EQ(var("timeDisplay"), "2:58");
}

TEST_F(LevelWalk, APauseHidesTheStoryPopupAndTheResumeBringsItBackWithItsClockStillHeld) {
    // Level 0 has a story and level 1 has none, which the last part of the test needs.
    wrenfold::core::DataXML::setText(
        "<brcGame><config/><customLevelInformation><level name=\"0\" sceneText=\"tale\"/>"
        "</customLevelInformation></brcGame>");
    scenes({normals(10), normals(10)});
    GameState::set("tale", "Once upon a time");
    play("startTime=\"false\"");
    ASSERT_EQ(var("showStoryText"), "true");
    // The pause panel would otherwise show the popup's text and its Start button through it.
    ActionManager::doAction("gameLevelPauseGame");
    EXPECT_EQ(var("gamePaused"), "true");
    EXPECT_EQ(var("showStoryText"), "false");
    ActionManager::doAction("gameLevelPauseGame");  // a second pause (the window losing focus) keeps it held
    ActionManager::doAction("gameLevelResumeGame");
    EXPECT_EQ(var("showStoryText"), "true");
    EXPECT_EQ(var("storyText"), "Once upon a time");
    runtime_->advance(3000);
    EXPECT_EQ(var("timeDisplay"), "3:00") << "the story still holds the clock until its Start";
    // A popup that was not up is not brought back; a level left while paused starts the next clean.
    GameState::set("showStoryText", "false");
    ActionManager::doAction("gameLevelPauseGame");
    ActionManager::doAction("gameLevelResumeGame");
    EXPECT_EQ(var("showStoryText"), "false");
    // The pause takes the popup down and notes that it was up. Starting level 1 must drop that
    // note, or the resume would raise the old story over a level without one.
    GameState::set("showStoryText", "true");
    ActionManager::doAction("gameLevelPauseGame");
    GameState::set("currentLevel", 1);
    play();
    ActionManager::doAction("gameLevelResumeGame");
    EXPECT_EQ(var("showStoryText"), "false") << "level 1 has no story";
}

TEST_F(LevelWalk, TheSceneBuildFadesObjectsInBeforeTheClockStarts) {
    // Turns the animation back on, against the fixture's set-up, and leaves the clock waiting for
    // it.
    GameState::set("disableSceneBuildAnimation", "false");
    std::string scene;
    for (int i = 0; i < 40; ++i)
        scene += entry("N" + std::to_string(i), 10.0 * i, 0, i == 3 ? "display" : "normal");
    scenes({scene});
    play();
    EXPECT_FALSE(ho->clockRunning());
    // The two steps bracket the start of the clock between 4100 and 4300 ms after play.
    runtime_->advance(4100);
    EXPECT_FALSE(ho->clockRunning());
    runtime_->advance(200);
    EXPECT_TRUE(ho->clockRunning());
    // The last object placed is fully opaque by the time the clock runs.
    EXPECT_DOUBLE_EQ(ho->currentItems.back()->alpha(), 1);
}

TEST_F(LevelWalk, GhostsFlickerOnlyWhileTheClockRunsAndHideModeShowsObjectsFaint) {
    GameState::set("useHideMode", "true");
    for (const char* mode : {"easy", "normal", "hard"}) {
        SCOPED_TRACE(mode);
        GameState::set("hideMode", mode);
        // The second entry's type is written with spaces, to tell the two readings of a type
        // apart.
        scenes({entry("Ghost", 300, 300, "ghost") + entry("Spaced", 400, 300, " gho st ") + normals(10)});
        play();
        // How strongly a findable object shows: 1 on easy, 0.75 on normal and 0.6 on hard.
        double expected = std::string(mode) == "easy" ? 1 : (std::string(mode) == "normal" ? 0.75 : 0.6);
        EXPECT_DOUBLE_EQ(active().front()->alpha(), expected);
        EXPECT_DOUBLE_EQ(named("Ghost")->alpha(), 1) << "scenery is not hidden";
    }
    GameState::set("useHideMode", "false");
    auto ghost = named("Ghost");
    // The item keeps two readings: myType as written, and myData with the spaces taken out. The
    // second makes it a ghost and so not findable.
    EXPECT_EQ(named("Spaced")->myType, " gho st ") << "the flicker reads the type as written";
    EXPECT_EQ(named("Spaced")->myData.attr("type"), "ghost");
    EXPECT_FALSE(named("Spaced")->active);
    ActionManager::doAction("gameLevelEndGame");
    EXPECT_FALSE(ho->clockRunning()) << "ending the game from a menu stops the clock";
    // Twenty seconds with the clock stopped, in which the ghost must stay still.
    runtime_->advance(20000);
    EXPECT_EQ(ghost->animationState, "normal");
    ActionManager::doAction("startGameTimer");
    bool flickered = false;
    // When a flicker comes is left to chance, so up to 30 seconds are allowed for it.
    for (int i = 0; i < 300 && !flickered; ++i) {
        runtime_->advance(100);
        flickered = ghost->animationState == "flicker";
    }
    EXPECT_TRUE(flickered);
    // Long enough for the flicker to end, after which the ghost must be back at full opacity.
    runtime_->advance(1300);
    EXPECT_DOUBLE_EQ(ghost->alpha(), 1);
}

TEST_F(LevelWalk, AFoundObjectTurnsWhiteFadesAndIsGone) {
    scenes({normals(12)});
    play();
    auto object = active().front();
    tapOn(object);
    EXPECT_FALSE(object->active);
    EXPECT_EQ(ho->itemSprite->getChildIndex(object), ho->itemSprite->numChildren() - 1) << "moved on top";
    // Follows the effect over time: fully white but opaque at 500 ms, fading at 1000 ms, hidden at
    // 1300 ms.
    runtime_->advance(500);
    EXPECT_DOUBLE_EQ(object->colorTransform().redOffset, 255);
    EXPECT_DOUBLE_EQ(object->alpha(), 1);
    runtime_->advance(500);
    EXPECT_LT(object->alpha(), 1);
    EXPECT_TRUE(object->visible());
    runtime_->advance(300);
    EXPECT_FALSE(object->visible());
}

TEST_F(LevelWalk, InColourModeAFoundObjectStaysAndTheRestRegainColourAtTheEnd) {
    scenes({normals(10)});
    // Set before play, since the level places its objects uncoloured from the start.
    GameState::set("colorMode", "true");
    play("useBonus=\"false\"");
    for (auto& item : ho->currentItems) EXPECT_FALSE(item->isColored);
    auto object = active().front();
    tapOn(object);
    // By this time an object found in the ordinary mode would already be fading, so full opacity
    // here shows that it stays.
    runtime_->advance(1100);
    EXPECT_TRUE(object->visible());
    EXPECT_DOUBLE_EQ(object->alpha(), 1);
    EXPECT_TRUE(object->isColored);
    findAllActive();
    // Ten objects are placed but nine are in play, so this also covers the one the player was
    // never asked to find.
    for (auto& item : ho->currentItems) EXPECT_TRUE(item->isColored);
    GameState::set("colorMode", "false");
}

}  // namespace
