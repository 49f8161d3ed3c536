/*
 * Runs the course of the game by answering text actions that change GameState variables, drive the
 * sound, or show a menu or level. A level number goes through setScene, showSceneNum and
 * showScene, which loads the scene pack if needed and ends in levelDataLoaded, where the target
 * menu is drawn. The menu to draw and the scene asked for last are kept in members, because a pack
 * can arrive after the player has moved on. Call create first, then begin, which registers the
 * actions.
 */
#include "core/GameManager.h"

#include <algorithm>
#include <cmath>

#include "SoundManager.h"
#include "core/ActionManager.h"
#include "core/ActionRegistrations.h"
#include "core/AssetLibrary.h"
#include "core/GameData.h"
#include "core/GameState.h"
#include "menu/MenuScreenManager.h"
#include "rt/core/Bound.h"
#include "rt/core/ClassState.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/module/ModuleFormat.h"

namespace wrenfold::core {

namespace {

constexpr const char* kTag = "GameManager";

// Runs the action text held in a variable. Without the isSet test an empty variable would pass the
// word "null", which getText gives for a missing value, to ActionManager.
void runIfSet(const char* var) {
    if (GameState::isSet(var)) ActionManager::doAction(GameState::getText(var));
}

bool isTrue(const char* var) { return GameState::getText(var) == "true"; }

SoundManager* sound() { return SoundManager::REFERENCE.get(); }

}  // namespace

std::weak_ptr<GameManager> GameManager::REFERENCE;
static const rt::ClassReset resetREFERENCE(GameManager::REFERENCE);

std::shared_ptr<GameManager> GameManager::create() {
    auto manager = std::make_shared<GameManager>();
    // The reference is weak, so the caller must hold the returned manager, for example by adding
    // it as a child, or it is destroyed at once.
    REFERENCE = manager;
    GameState::set("totalScenes", GameData::totalScenes());
    return manager;
}

GameManager::~GameManager() = default;

// Order matters: the menu manager must exist before the showMenu handler can use it, and saved
// progress is loaded before the root menu is drawn so that the title can see canContinue.
void GameManager::begin() {
    menuManager_ = menu::MenuScreenManager::create();
    addChild(menuManager_);
    registerActions();
    if (sound()) sound()->playMusic();
    GameState::loadPreviousGame();
    menuManager_->renderMenu("root");
}

void GameManager::registerActions() {
    using Args = ActionArgs;
    actions_.add("showMenu",
                 rt::bound(this, [](GameManager& s, const Args& a) { s.menuManager_->renderMenu(a[0]); }), 1);
    actions_.add("toggleMusic", rt::bound(this, [](GameManager&, const Args&) {
                     if (isTrue("musicOn")) {
                         GameState::set("musicOn", "false");
                         if (sound()) sound()->stopMusic();
                     } else {
                         GameState::set("musicOn", "true");
                         if (sound()) sound()->playMusic();
                     }
                 }));
    actions_.add("toggleSounds", rt::bound(this, [](GameManager&, const Args&) {
                     if (isTrue("soundsOn")) {
                         GameState::set("soundsOn", "false");
                         if (sound()) sound()->stopSounds();
                     } else {
                         GameState::set("soundsOn", "true");
                     }
                 }));
    actions_.add("toggleFullScreen", rt::bound(this, [](GameManager& s, const Args&) {
                     auto stage = s.stage();
                     // A manager not yet on the display list has no stage of its own, so the
                     // runtime's is used. With neither, the variable still changes but the display
                     // does not.
                     if (!stage && rt::Runtime::currentOrNull()) stage = rt::Runtime::current().stage();
                     if (isTrue("fullScreenMode")) {
                         GameState::set("fullScreenMode", "false");
                         if (stage) stage->setDisplayState("normal");
                     } else {
                         if (stage) stage->setDisplayState("fullScreen");
                         GameState::set("fullScreenMode", "true");
                     }
                 }));
    actions_.add("newGame", rt::bound(this, [](GameManager& s, const Args&) { s.newGame(); }));
    actions_.add("stopMusic", rt::bound(this, [](GameManager&, const Args&) {
                     if (sound()) sound()->stopMusic();
                 }));
    actions_.add("stopSounds", rt::bound(this, [](GameManager&, const Args&) {
                     if (sound()) sound()->stopSounds();
                 }));
    actions_.add("resumeMusic", rt::bound(this, [](GameManager&, const Args&) {
                     if (isTrue("musicOn") && sound()) sound()->playMusic();
                 }));
    actions_.add("endGame", rt::bound(this, [](GameManager& s, const Args&) { s.endGame(); }));
    actions_.add("continueGame", rt::bound(this, [](GameManager& s, const Args&) { s.continueGame(); }));
    actions_.add("toggleCasualMode", rt::bound(this, [](GameManager&, const Args&) {
                     GameState::set("casualMode", isTrue("casualMode") ? "false" : "true");
                 }));
    actions_.add("tryToContinue", rt::bound(this, [](GameManager& s, const Args&) { s.continueGame(); }));
    actions_.add("showScene", rt::bound(this, [](GameManager& s, const Args& a) { s.showScene(a[0], a[1]); }),
                 2);
    actions_.add(
        "showSceneNum",
        rt::bound(this, [](GameManager& s, const Args& a) { s.showSceneNum(rt::parseNumber(a[0]), a[1]); }),
        2);
    // The flag is set before the level is told to pause, so handlers of that action already read
    // the game as paused. onPauseAction is limited to a run in progress, between newGame or
    // continueGame and endGame.
    actions_.add("pauseGame", rt::bound(this, [](GameManager&, const Args&) {
                     ActionManager::doAction("pauseSingleSound");
                     GameState::set("gamePaused", "true");
                     ActionManager::doAction("gameLevelPauseGame");
                     if (isTrue("gameInProgress")) runIfSet("onPauseAction");
                 }));
    actions_.add("resumeGameButton", rt::bound(this, [](GameManager&, const Args&) {
                     ActionManager::doAction("resumeSingleSound");
                     GameState::set("gamePaused", "false");
                     ActionManager::doAction("gameLevelResumeGame");
                     if (isTrue("gameInProgress")) runIfSet("onResumeAction");
                 }));
    actions_.add("setScene",
                 rt::bound(this, [](GameManager& s, const Args& a) { s.setScene(rt::parseNumber(a[0])); }),
                 1);
}

// Resets the run's variables but shows no level itself. The scene count is taken again because
// replaceXML may have changed the scenes since create, and the mode is noted in previousMode for
// the restoreMode action.
void GameManager::newGame() {
    GameState::set("score", 0);
    GameState::set("currentLevel", 0);
    GameState::set("displayPageNumber", 1);
    GameState::set("timeLeft", 180);
    GameState::set("hintPower", 1000);
    GameState::set("hintAvailable", "true");
    GameState::set("hintsLeft", 6);
    GameState::set("itemsToMemorizePerLevel", 3);
    GameState::set("previousMode", GameState::get("currentMode"));
    GameState::set("totalScenes", GameData::totalScenes());
    GameState::set("comboPower", 0);
    ActionManager::doAction("playSound,sounds/startGame.mp3");
    GameState::set("gameInProgress", "true");
}

// The run is marked over first, so a pause from here on skips onPauseAction. Progress is saved
// after onEndGameAction, so values that action sets are included.
void GameManager::endGame() {
    GameState::set("gameInProgress", "false");
    runIfSet("onEndGameAction");
    if (sound()) sound()->stopLoop();
    ActionManager::doAction("showMenu,won");
    GameState::saveProgress();
    ActionManager::doAction("gameLevelEndGame");
}

void GameManager::continueGame() {
    // Nothing saved gives no level to go to: the run is not started on a level number that is not one.
    if (!std::isfinite(GameState::getNumber("savedLevel"))) {
        rt::logInfo(kTag, "nothing saved to continue from; showing root");
        ActionManager::doAction("showMenu,root");
        return;
    }
    GameState::set("score", 0);
    // Levels count from 0 and pages from 1: a savedLevel of 4 sets currentLevel to 4 and
    // displayPageNumber to 5. The score is not restored but starts at 0.
    GameState::set("currentLevel", GameState::get("savedLevel"));
    GameState::set("displayPageNumber", GameState::getNumber("currentLevel") + 1);
    GameState::set("timeLeft", 180);
    GameState::set("hintsLeft", GameState::get("savedHints"));
    GameState::set("gameInProgress", "true");
    GameState::set("hintPower", 1000);
    GameState::set("hintAvailable", "true");
    ActionManager::doAction("showSceneNum," + GameState::getText("currentLevel") + "," +
                            GameState::getText("currentMode"));
}

void GameManager::showSceneNum(double num, const std::string& menuName) {
    GameState::set("currentLevel", num);
    double total = GameState::getNumber("totalScenes");
    // Levels run from 0 to total - 1: with 20 scenes, number 20 leads to the won menu. A number
    // that is not one compares false here and is caught by the lookup below.
    if (num >= total) {
        ActionManager::doAction("showMenu,won");
        return;
    }
    // A record that is not a number would lose each comparison and never be raised, so it is
    // replaced outright.
    if (num > GameState::getNumber("highestLevel") || !std::isfinite(GameState::getNumber("highestLevel")))
        GameState::set("highestLevel", num);
    if (num > GameState::getNumber("highestSceneReached") ||
        !std::isfinite(GameState::getNumber("highestSceneReached")))
        GameState::set("highestSceneReached", num);
    rt::XmlNode level = GameData::findLevel(num);
    if (!level) {
        // No level carries this number (never saved, a gap, a negative number): back to the title.
        rt::logWarning(kTag, "no level " + rt::numberToString(num) + " in the level order; showing root");
        ActionManager::doAction("showMenu,root");
        return;
    }
    showScene(level.attr("name"), menuName);
}

void GameManager::setScene(double num) {
    GameState::set("currentLevel", num);
    rt::XmlNode level = GameData::findLevel(num);
    enterActionRunFor_ = -1;
    if (level && level.hasAttr("onEnterAction")) {
        // Noted before the action runs, so that a level started from within the action already
        // finds its entry action marked as run.
        enterActionRunFor_ = num;
        ActionManager::doAction(level.attr("onEnterAction"));
    }
    showSceneNum(num, GameState::getText("currentMode"));
}

// Reading clears the mark whatever the number: after setScene(3) ran an entry action, the first
// call with 3 gives true and the next one false.
bool GameManager::takeEnterActionRun(double num) {
    bool ran = enterActionRunFor_ == num;
    enterActionRunFor_ = -1;
    return ran;
}

void GameManager::showScene(const std::string& sceneName, const std::string& menuName) {
    // Stored ahead of the early returns, so a load already under way picks up the newest scene and
    // menu when it finishes. Asking for A, then B, lets A's callback find B requested and draw
    // nothing.
    menuLevelToShow_ = menuName;
    requestedScene_ = sceneName;
    GameState::set("loadingNextLevel", "true");
    if (isTrue("singleFile")) {
        levelDataLoaded();
        return;
    }
    // A scene whose pack is still on its way is shown by that load's callback, once.
    if (loadingScenes_.count(sceneName)) return;
    for (const auto& loaded : scenesLoaded_)
        if (loaded == sceneName) {
            levelDataLoaded();
            return;
        }
    // A scene enters both lists before its load starts, which is why loadingScenes_ has to be
    // checked first above: otherwise a pack still arriving would pass for loaded. The name stays
    // in scenesLoaded_ after a failure, so it is not requested again.
    scenesLoaded_.push_back(sceneName);
    loadingScenes_.insert(sceneName);
    // While the pack arrives, the screen's fonts are made ready.
    if (menuManager_) menuManager_->prepareTexts(menuName);
    AssetLibrary::loadAssetSWF(
        sceneName + std::string(rt::kModuleExtension), rt::bound(this, [sceneName](GameManager& self) {
            self.loadingScenes_.erase(sceneName);
            // The library calls back also when the pack failed; the level then plays without its pictures.
            if (!AssetLibrary::lastPackError().empty())
                rt::logError(kTag, "scene pack " + sceneName + " failed: " + AssetLibrary::lastPackError());
            // Only the scene asked for last is shown; an earlier request's pack is simply kept.
            if (self.requestedScene_ == sceneName) self.levelDataLoaded();
        }));
}

std::shared_ptr<AssetLibrary::PackLoad> GameManager::loadLevelAhead(double num) const {
    // Written as !(num >= 0) so that a value that is not a number is turned away together with
    // negative ones.
    if (isTrue("singleFile") || !(num >= 0) || num >= GameState::getNumber("totalScenes")) return nullptr;
    rt::XmlNode level = GameData::findLevel(num);
    if (!level) return nullptr;
    std::string sceneName = level.attr("name");
    if (loadingScenes_.count(sceneName) ||
        std::find(scenesLoaded_.begin(), scenesLoaded_.end(), sceneName) != scenesLoaded_.end())
        return nullptr;
    if (menuManager_) menuManager_->prepareTexts(GameState::getText("currentMode"));
    // The scene is not entered into scenesLoaded_, so showScene still makes its own request when
    // the level is reached.
    return AssetLibrary::loadAhead(sceneName + std::string(rt::kModuleExtension));
}

void GameManager::levelDataLoaded() {
    GameState::set("loadingNextLevel", "false");
    ActionManager::doAction("showMenu," + menuLevelToShow_);
}

}  // namespace wrenfold::core
