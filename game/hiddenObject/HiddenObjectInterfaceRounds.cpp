// The level's play screen: rounds and the level end.
#include "hiddenObject/HiddenObjectInterface.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "SoundManager.h"
#include "core/ActionManager.h"
#include "core/AssetLibrary.h"
#include "core/DataXML.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameState.h"
#include "core/Utility.h"
#include "hiddenObject/Chance.h"
#include "hiddenObject/HiddenObjectFindTheseDisplay.h"
#include "hiddenObject/HiddenObjectGame.h"
#include "hiddenObject/HiddenObjectInterfaceParts.h"
#include "hiddenObject/HiddenObjectItem.h"
#include "hiddenObject/SceneTextEffect.h"
#include "rt/core/Bound.h"
#include "rt/core/Event.h"
#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/core/Timer.h"
#include "rt/display/Bitmap.h"
#include "rt/display/GlowFilter.h"
#include "rt/display/Shape.h"
#include "rt/display/Stage.h"
#include "rt/input/KeyboardEvent.h"
#include "rt/input/MouseEvent.h"
#include "rt/tween/Tween.h"
#include "zkgameapi/ZKGameAPI.h"


namespace wrenfold::hiddenObject {

using core::ActionManager;
using core::GameState;
using namespace interfacepart;

// ---- Rounds and the level end ---------------------------------------------------------------------

void HiddenObjectInterface::allItemsFound() {
    // Decides what follows a completed round: another group, the next training object, a bonus
    // round, the time bonus or the end of the level.
    std::string mode = myData.attr("mode");
    // With 12 objects in play and 4 found, the level goes on with the next group.
    if (mode == "groupFind" && totalFoundInLevel < static_cast<double>(allItemsList.size())) {
        foundItems = 0;
        ++currentGroupNumber;
        setupGroupFind();
        GameState::set("itemsLeft", itemsToFindPerLevel - foundItems);
        return;
    }
    GameState::set("waitingForNextLevel", "true");
    if (mode == "train") {
        GameState::set("itemsLeft", 1);
        foundItems = 0;
        // Training asks for one object at a time until the lists are used up; the count is set
        // first because selectActiveItems only ever lowers it.
        itemsToFindPerLevel = 1;
        selectActiveItems(1);
        if (activeItemList.empty()) {
            nextLevel();
            return;
        }
        itemFindDisplay->renderDisplay();
        revealHint();
        return;
    }
    // From here on, time running out leads to the bonus count and no longer to a loss, and the
    // low-time sound is not started.
    levelPassed = true;
    if (!levelUseBonus || myData.attr("useBonus") == "false" || isTrue("casualMode")) {
        myTimer->stop();
        nextLevel();
        return;
    }
    if (myData.attr("timeBonusOnly") == "true") {
        awardBonusPoints();
        return;
    }
    // A bonus round needs more than 20 seconds on the clock; with less, the remaining time is
    // turned into points straight away.
    if (number("timeLeft") > 20) {
        if (bonusRoundNumber == 1) {
            GameState::set("roundText", "!");
            // The clock stands still while the first bonus message shows; startBonusRound sets it
            // going again.
            myTimer->stop();
            GameState::set("showBonusRoundMessage", "true");
            run("playSound,sounds/roundWin1.mp3");
        } else {
            GameState::set("roundText", " " + decimal(bonusRoundNumber) + "!");
        }
        ++bonusRoundNumber;
        double growth = number("scoreMultiplierGrowth");
        // By default the multiplier goes 1, 2, 4 and an object's standard points 50, 100, 200,
        // while timeSpeed goes 1, 5, 9, so the clock loses 0.1, 0.5, then 0.9 seconds a tick.
        scoreMult *= std::isfinite(growth) ? growth : 2;
        double speed = number("timeSpeedGrowth");
        timeSpeed += std::isfinite(speed) ? speed : 4;
        GameState::set("comboMult", scoreMult);
        // The number is already raised here. After the main round it is 2 and the message holds
        // the game; later rounds follow on without a stop.
        if (bonusRoundNumber > 2) startBonusRound();
        return;
    }
    awardBonusPoints();
}

void HiddenObjectInterface::startBonusRound() {
    // A late call, after the level has ended or while its time is being counted, must not restart
    // the clock.
    if (levelEnded_ || timeToPointsRunning_ || !levelPassed) return;
    GameState::set("showBonusRoundMessage", "false");
    myTimer->start();
    // The first bonus round, with bonusRoundNumber at 2, asks for 1 object, the next for 2, unless
    // the override is set.
    double count = bonusRoundNumber - 1;
    if (GameState::isSet("overrideBonusFindCount")) count = number("overrideBonusFindCount");
    if (!std::isfinite(count) || count < 1) count = 1;
    foundItems = 0;
    itemsToFindPerLevel = count;
    selectActiveItems(static_cast<int>(count));
    if (activeItemList.empty()) {
        // Nothing is left to ask for: the round cannot be played, so the level goes on to its end.
        rt::logInfo(kTag, "no object is left for a bonus round");
        // Only a timed level has time to turn into points.
        if (timed())
            awardBonusPoints();
        else
            nextLevel();
        return;
    }
    // Taken from the member and not from `count`, as selectActiveItems may have lowered it.
    GameState::set("itemsLeft", itemsToFindPerLevel);
    HiddenObjectFindTheseDisplay::Options options;
    int listed = static_cast<int>(itemFindDisplay->itemList.size());
    if (myData.attr("itemStyle") == "text" && listed > 3) {
        options.hCount = 3;
        options.vCount = 2;
    } else {
        // At least one column, even with an empty list.
        options.hCount = std::max(1, listed);
        options.vCount = 1;
    }
    itemFindDisplay->renderDisplay(options);
}

void HiddenObjectInterface::awardBonusPoints() {
    myTimer->stop();
    acceptTaps = false;
    // timeToPoints itself comes back here through formatTime when the time reaches 0. Without this
    // check the listener would be attached again and the closing pause restarted.
    if (timeToPointsRunning_) return;
    timeToPointsRunning_ = true;
    newLevelCounter = 1;
    attachTimeToPoints();
}

// Runs once a frame and turns the time left into points, then holds for a moment before the level
// ends.
void HiddenObjectInterface::timeToPoints() {
    if (!onStage()) {
        leftStage();
        return;
    }
    if (clockTicking) {
        if (SoundManager::REFERENCE) SoundManager::REFERENCE->stopLoop();
        clockTicking = false;
    }
    double left = number("timeLeft");
    if (left > 0) {
        // Big steps first, at the same rate of 10 points a second: 12 seconds go 7, 2, 1, 0 and
        // give 50 + 50 + 10 + 10 = 120.
        if (left > 5) {
            GameState::set("timeLeft", left - 5);
            GameState::set("score", number("score") + 50);
        } else {
            GameState::set("timeLeft", left - 1);
            GameState::set("score", number("score") + 10);
        }
        formatTime();
    } else {
        ++newLevelCounter;
    }
    // The counter starts at 1 and moves only once the time is used up, which makes a pause of 29
    // frames.
    if (newLevelCounter >= 30) {
        detachTimeToPoints();
        timeToPointsRunning_ = false;
        nextLevel();
    }
}

void HiddenObjectInterface::nextLevel() {
    // Several paths lead here, the cheat key among them; the flag lets a level end only once, and
    // also blocks an end after a loss.
    if (levelEnded_) return;
    levelEnded_ = true;
    myTimer->stop();
    acceptTaps = false;
    detachTimeToPoints();
    timeToPointsRunning_ = false;
    GameState::set("showBonusRoundMessage", "false");
    run("externalAPICall,checkLevelAds");
    run("externalAPICall,awardAchievement,level" + text("currentLevel") + "completed");
    double s = fontScale();
    double x, y;
    // Half the level's size, moved left by 75 scaled units to allow for the text's width. Without
    // a size of its own a level counts as 600 by 815.
    if (!myData.hasAttr("width")) {
        x = 600.0 / 2 - 75 * s;
        y = 815.0 / 2;
    } else {
        x = rt::parseNumber(myData.attr("width")) / 2 - 75 * s;
        y = rt::parseNumber(myData.attr("height")) / 2;
    }
    std::string mode = myData.attr("mode");
    bool goodJob = isTrue("casualMode") || !timed() || mode == "findAll" || mode == "groupFind";
    showScoreText(goodJob ? "Good Job!" : "Time's Up!", x, y, 2);
    if (isTrue("colorMode"))
        for (auto& item : currentItems) item->colorItem();
    levelAdvanceTimer->reset();
    levelAdvanceTimer->start();
    // While the end of this level shows, the next one's pack is read and decoded.
    rt::XmlNode level = levelEntry();
    // A level with an action of its own does not go on to the next number in nextLevel2, so
    // nothing is loaded ahead for it.
    if (!(level && level.hasAttr("onCompleteAction")))
        if (auto flow = core::GameManager::REFERENCE.lock()) nextLevelAhead = flow->loadLevelAhead(number("currentLevel") + 1);
}

void HiddenObjectInterface::allowNextLevel() {
    if (!onStage()) {
        // Off the stage the wait is only noted, and backOnStage starts the timer again.
        held_.wait = true;
        return;
    }
    itemFindDisplay->showContinue();
    tapToContinue = true;
}

void HiddenObjectInterface::nextLevel2() {
    if (SoundManager::REFERENCE) SoundManager::REFERENCE->stopLoop();
    clockTicking = false;
    run("playSound,sounds/sceneAdvance.mp3");
    // Cleared before anything is run, so that a second tap cannot advance again.
    tapToContinue = false;
    rt::XmlNode level = levelEntry();
    if (level && level.hasAttr("onCompleteAction")) {
        run(level.attr("onCompleteAction"));
        return;
    }
    double next = number("currentLevel") + 1;
    GameState::set("currentLevel", next);
    // Written as a negation so that a value that is not a number yet is replaced too.
    if (!(number("highestLevel") >= next)) GameState::set("highestLevel", next);
    GameState::set("displayPageNumber", next + 1);
    // Levels count from 0: with 20 scenes the last is 19, and `next` at 20 means the game is won.
    if (next >= number("totalScenes")) {
        winGame();
        return;
    }
    run("setScene," + decimal(next));
    nextLevelAhead.reset();  // taken by the level flow, when it was the level asked for
}

void HiddenObjectInterface::loseGame() {
    myTimer->stop();
    // Keeps resumeGame from restarting the clock and nextLevel from ending the level a second
    // time.
    levelEnded_ = true;
    acceptTaps = false;
    if (SoundManager::REFERENCE) SoundManager::REFERENCE->stopLoop();
    clockTicking = false;
    GameState::set("gameInProgress", "false");
    GameState::saveProgress();
    run("showMenu,lose");
}

void HiddenObjectInterface::winGame() {
    myTimer->stop();
    // The mode noted by receiveData decides what a win unlocks: story opens picture, picture opens
    // silhouette, shape opens word. Any other mode unlocks nothing.
    std::string mode = text("currentMode");
    if (mode == "interface_story")
        GameState::set("pictureModeLocked", "false");
    else if (mode == "interface_picture")
        GameState::set("silhouetteModeLocked", "false");
    else if (mode == "interface_shape")
        GameState::set("wordModeLocked", "false");
    if (SoundManager::REFERENCE) SoundManager::REFERENCE->stopLoop();
    clockTicking = false;
    // Set before saving, like the unlocks above, so that the save is made with the final state.
    GameState::set("gameInProgress", "false");
    GameState::saveProgress();
    run("externalAPICall,naturalWin");
    run("showMenu,won");
}

}  // namespace wrenfold::hiddenObject
