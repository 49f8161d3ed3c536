// The level's play screen: the clock, hints, pause and the cheat key.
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

// ---- The clock ------------------------------------------------------------------------------------

bool HiddenObjectInterface::clockRunning() const { return myTimer->running(); }

void HiddenObjectInterface::updateTimeDisplay() {
    if (!onStage()) {
        // The play screen has been left: its clock ends here.
        leftStage();
        return;
    }
    for (auto& item : currentItems) item->animate();
    double power = number("hintPower");
    if (!std::isfinite(power)) power = 0;
    if (power <= 1000) power += 100 / checkPerSecond;
    if (power >= 1000) {
        power = 1000;
        GameState::set("hintAvailable", "true");
    } else {
        GameState::set("hintAvailable", "false");
    }
    GameState::set("hintPower", power);
    if (levelStarted_ && (!timed() || isTrue("casualMode"))) return;
    GameState::set("timeLeft", number("timeLeft") - timeSpeed / 10);
    if (number("timeLeft") < 30) {
        if (!clockTicking && !levelPassed) {
            clockTicking = true;
            if (SoundManager::REFERENCE) SoundManager::REFERENCE->playLoop(kTimeRunningOut);
        }
    } else {
        clockTicking = false;
    }
    formatTime();
}

std::string HiddenObjectInterface::formatTimeText(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    long s = static_cast<long>(std::ceil(seconds - 1e-9));
    long secs = s % 60;
    return std::to_string(s / 60) + ":" + (secs < 10 ? "0" : "") + std::to_string(secs);
}

void HiddenObjectInterface::formatTime() {
    double left = number("timeLeft");
    if (!(left > 0)) {
        GameState::set("timeLeft", 0);
        GameState::set("timeDisplay", formatTimeText(0));
        if (levelPassed)
            awardBonusPoints();
        else
            loseGame();
        return;
    }
    GameState::set("timeDisplay", formatTimeText(left));
}

void HiddenObjectInterface::stopTimer() { myTimer->stop(); }

void HiddenObjectInterface::startGameTimer() {
    myTimer->reset();
    myTimer->start();
}


// ---- Hints, pause, cheat key ------------------------------------------------------------------------

void HiddenObjectInterface::showHint() {
    // Nothing to find: the hint is kept.
    if (!anyFindable()) return;
    if (myData.attr("hintMode") == "time" || isTrue("casualMode")) {
        if (number("hintPower") != 1000) return;
        GameState::set("hintPower", 0);
        GameState::set("hintAvailable", "false");
        revealHint();
        return;
    }
    if (number("hintsLeft") > 0) {
        GameState::set("hintsLeft", number("hintsLeft") - 1);
        revealHint();
    }
}

void HiddenObjectInterface::revealHint() {
    run("playSound,sounds/hintReveal.mp3");
    for (auto& item : currentItems)
        if (item->active) {
            item->setAlpha(1);
            item->showHint();
            return;
        }
}

namespace {
// The level's popups that hold the screen with a button of their own: under the pause panel their
// texts and buttons would show through it, so a pause hides them and the resume brings them back.
constexpr const char* kPopupVars[] = {"showStoryText", "showBonusRoundMessage"};
}  // namespace

void HiddenObjectInterface::pauseGame() {
    run("pauseSingleSound");
    for (const char* popup : kPopupVars)
        if (GameState::getText(popup) == "true") {
            GameState::set(popup, "false");
            popupsHeldByPause_.emplace_back(popup);
        }
    GameState::set("gamePaused", "true");
    myTimer->stop();
}

void HiddenObjectInterface::resumeGame() {
    run("resumeSingleSound");
    GameState::set("gamePaused", "false");
    for (const auto& popup : popupsHeldByPause_) GameState::set(popup, "true");
    popupsHeldByPause_.clear();
    if (levelEnded_ || !levelStarted_) return;
    // A clock that waits for "startGameTimer" is not started by a resume either.
    if (myData.attr("startTime") == "false" && myTimer->currentCount() == 0) return;
    myTimer->start();
}

void HiddenObjectInterface::keyDownHandler(int keyCode) {
    if (keyCode != CHEAT_KEY || !onStage()) return;
    // Only a host in its testing context (the desktop one) allows the cheat: the configuration's
    // `cheatsOn` is "true" in every build, and no host at all is no testing host.
    if (brindlecove::zkgameapi::ZKGameAPI::platform() != "desktop") return;
    nextLevel();
}

}  // namespace wrenfold::hiddenObject
