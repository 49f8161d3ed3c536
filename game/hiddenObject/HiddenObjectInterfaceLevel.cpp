// The level's play screen: starting a level.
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

// ---- Starting a level ----------------------------------------------------------------------------

void HiddenObjectInterface::stopLevelEnd() {
    // Calls off each stage of a level's end: the time count, the wait after it and the tap to
    // continue. receiveData does this first, so that the old level's end cannot advance the new
    // one.
    detachTimeToPoints();
    timeToPointsRunning_ = false;
    levelAdvanceTimer->stop();
    tapToContinue = false;
    GameState::set("showBonusRoundMessage", "false");
}

// Stops what is running and notes it in held_ for backOnStage. The flags are only ever set here,
// so a second call, when all is stopped already, loses nothing.
void HiddenObjectInterface::leftStage() {
    if (myTimer->running()) {
        myTimer->stop();
        held_.clock = true;
    }
    if (timeToPointsRunning_) {
        // Only the frame listener goes. timeToPointsRunning_ stays true, as backOnStage attaches
        // the listener again only if the count is still under way.
        detachTimeToPoints();
        held_.phase = true;
    }
    if (levelAdvanceTimer->running()) {
        levelAdvanceTimer->stop();
        held_.wait = true;
    }
    if (clockTicking && SoundManager::REFERENCE) SoundManager::REFERENCE->stopLoop();
    // Cleared so that the next clock tick with under 30 seconds left starts the loop again.
    clockTicking = false;
}

void HiddenObjectInterface::backOnStage() {
    // Taken and emptied in one step, so each held part is resumed once.
    Held held = std::exchange(held_, Held{});
    // Started without a reset, so the clock goes on from its count; a level that ended meanwhile
    // keeps it stopped.
    if (held.clock && !levelEnded_) myTimer->start();
    if (held.phase && timeToPointsRunning_) attachTimeToPoints();
    if (held.wait) levelAdvanceTimer->start();
}

void HiddenObjectInterface::attachTimeToPoints() {
    rt::listen(*this, rt::Event::ENTER_FRAME, this, &HiddenObjectInterface::timeToPoints);
}

void HiddenObjectInterface::detachTimeToPoints() {
    rt::unlisten(*this, rt::Event::ENTER_FRAME, this, &HiddenObjectInterface::timeToPoints);
}

void HiddenObjectInterface::clearScene() {
    for (auto& item : currentItems) {
        // The endless hint pulse and any fade end with the object.
        rt::Tween::killTweensOf(item.get());
        // The bitmap is a tween target of its own, so ending the item's tweens does not cover it.
        if (item->myBitmap) rt::Tween::killTweensOf(item->myBitmap.get());
        item->removeFromParent();
    }
    currentItems.clear();
    itemFindDisplay->clearItems();
}

// Sets the screen up for the current level. What the previous level left behind is stopped and
// cleared first, then the scene is built, and only then are the time and the counters shown, since
// building can change how many items are asked for.
void HiddenObjectInterface::receiveData(const rt::XmlNode& item) {
    stopLevelEnd();
    nextLevelAhead.reset();
    held_ = Held{};
    levelEnded_ = false;
    acceptTaps = true;
    myData = item;
    GameState::set("currentMode", GameState::get("currentMenuName"));
    // Allows five misses without a penalty, as tap spends the count down to -1.
    freeMissCount = 4;
    firstNormalItemInLevel = true;

    rt::XmlNode level = levelEntry();
    // Bonus rounds are on unless the entry says "false"; a level without an entry has them too.
    levelUseBonus = !(level && level.attr("useBonus") == "false");
    // The level flow's setScene has run the entry action of this level already.
    bool entered = false;
    if (auto flow = core::GameManager::REFERENCE.lock())
        entered = flow->takeEnterActionRun(number("currentLevel"));
    if (level && level.hasAttr("onEnterAction") && !entered) run(level.attr("onEnterAction"));
    std::string sceneName = level ? level.attr("name") : "";
    setMouseEnabled(true);
    setMouseChildren(true);
    GameState::set("gamePaused", "false");
    popupsHeldByPause_.clear();

    itemsToFindPerLevel = number("itemsToFindPerLevel");
    if (!std::isfinite(itemsToFindPerLevel)) itemsToFindPerLevel = 9;
    // This overrides the configured count; a "findAll" level replaces it again in buildScene.
    if (myData.attr("mode") == "train" || isTrue("testMode")) itemsToFindPerLevel = 1;

    // Emptied first, so that a name without a match gives an empty scene and not the previous
    // level's.
    currentSceneData = {};
    for (const auto& scene : sceneData)
        if (scene.attr("name") == sceneName) {
            currentSceneData = scene;
            break;
        }
    if (!currentSceneData)
        rt::logError(kTag, "level " + text("currentLevel") + " has no scene named \"" + sceneName + "\"");

    // A level without a story of its own never shows the one before.
    GameState::set("showStoryText", "false");
    GameState::set("storyText", "");
    if (auto custom = core::DataXML::root().child("customLevelInformation"))
        for (const auto& info : custom.children("level")) {
            if (info.attr("name") != sceneName) continue;
            if (info.hasAttr("sceneText")) {
                GameState::set("showStoryText", "true");
                GameState::set("storyText", GameState::get(info.attr("sceneText")));
            }
            if (info.hasAttr("musicAudio")) {
                GameState::set("currentMusic", info.attr("musicAudio"));
                run("resumeMusic");
            }
            break;
        }
    // For level 3 this is "scene3text". Being set later, it takes precedence over a text from
    // customLevelInformation.
    std::string storyVar = "scene" + text("currentLevel") + "text";
    if (GameState::isSet(storyVar)) {
        GameState::set("showStoryText", "true");
        GameState::set("storyText", GameState::get(storyVar));
    }

    // Needs currentItems still filled, to end the tweens. A fade-in left running would call
    // startLevel for the old scene and reset the new level's clock.
    clearScene();
    newLevelCounter = 0;
    levelPassed = false;
    alwaysItemList.clear();
    featureItemList.clear();
    normalItemList.clear();
    allItemsList.clear();
    itemGroupNames.clear();
    activeItemList.clear();
    currentGroupNumber = 0;
    itemGroupRound = 0;
    foundItems = 0;
    // updateTimeDisplay takes a tenth of this off the time on each tick, so 1 means 0.1 seconds;
    // bonus rounds raise it.
    timeSpeed = 1;
    scoreMult = 1;
    bonusRoundNumber = 1;
    totalFoundInLevel = 0;
    myTimer->reset();
    if (clockTicking && SoundManager::REFERENCE) SoundManager::REFERENCE->stopLoop();
    clockTicking = false;

    zoomOn_ = isTrue("useZoom") || myData.attr("useZoom") == "true";
    currentZoom = 1;
    zoomContainer->setScaleX(1);
    zoomContainer->setScaleY(1);
    // The container is placed by the scene's middle, which the limits in clampPan rely on.
    zoomContainer->setX(SCENE_WIDTH / 2.0);
    zoomContainer->setY(SCENE_HEIGHT / 2.0);
    // Made once and kept for the levels that follow.
    if (zoomOn_ && !sceneMask_) {
        // A zoomed scene stays inside its own area.
        sceneMask_ = std::make_shared<rt::Sprite>();
        sceneMask_->graphics().beginFill(0xFFFFFF, 1);
        sceneMask_->graphics().drawRect(0, 0, SCENE_WIDTH, SCENE_HEIGHT);
        sceneMask_->graphics().endFill();
        addChild(sceneMask_);
        zoomContainer->setMask(sceneMask_);
    }

    levelStarted_ = true;
    buildScene();

    // Has to be set before formatTime, which would take a leftover 0 for time run out and lose the
    // new level at once. It shows as "3:00".
    GameState::set("timeLeft", 180);
    formatTime();
    // Levels count from 0, pages from 1.
    GameState::set("displayPageNumber", number("currentLevel") + 1);
    GameState::saveProgress();
    // Read after buildScene, which may have changed the count for a "findAll" or "groupFind" level
    // or for a scene with too few objects.
    GameState::set("itemsLeft", itemsToFindPerLevel - foundItems);
    if (myData.attr("mode") == "train") revealHint();
}

// Works in two passes: the first settles which entries are placed, the second creates the items,
// sorts them into the lists by type and fades them in. Then the lists are shuffled and the first
// round is picked.
void HiddenObjectInterface::buildScene() {
    GameState::set("waitingForNextLevel", "false");
    std::vector<rt::XmlNode> working;
    if (currentSceneData)
        for (const auto& entry : currentSceneData.children("item")) working.push_back(entry);
    double level = number("currentLevel");
    // The record only rises. The second test covers a value that is not yet a number, against
    // which the comparison would be false.
    if (level > number("highestSceneReached") || !std::isfinite(number("highestSceneReached")))
        GameState::set("highestSceneReached", level);

    bool group = myData.attr("mode") == "groupFind";
    bool animate = text("disableSceneBuildAnimation") != "true";
    // The entries to place, each with its place in the scan (for the fade-in delay).
    std::vector<std::pair<rt::XmlNode, int>> toPlace;
    int position = 0;
    // `position` also counts "display" entries, which are not placed, so they leave a gap in the
    // fade-in. Merged places are erased from the list and take no position.
    for (size_t i = 0; i < working.size(); ++i, ++position) {
        rt::XmlNode entry = working[i];
        // Entries sharing the name of a flagged one are places for a single object. They are
        // gathered here and all but one dropped: the first is used, or a random one in scramble
        // mode. Only the first entry needs the flag.
        if (entry.attr("multiLocation") == "true") {
            std::string name = entry.attr("name");
            std::vector<rt::XmlNode> places{entry};
            for (size_t j = i + 1; j < working.size();)
                if (working[j].attr("name") == name) {
                    places.push_back(working[j]);
                    // `j` stays put after an erase, because the next entry has moved into its
                    // slot.
                    working.erase(working.begin() + static_cast<long>(j));
                } else {
                    ++j;
                }
            if (isTrue("scrambleMode")) {
                size_t pick = static_cast<size_t>(chance() * static_cast<double>(places.size()));
                // With 3 places a draw of 0.5 picks index 1; the bound keeps a draw of 1 inside
                // the list.
                entry = places[std::min(pick, places.size() - 1)];
            }
        }
        if (withoutBlanks(entry.attr("type")) == "display") continue;
        toPlace.emplace_back(entry, position);
    }
    for (size_t i = 0; i < toPlace.size(); ++i) {
        auto& [entry, at] = toPlace[i];
        // Trimmed before the item is created from the entry, as groups are matched by exact name.
        if (entry.hasAttr("group")) entry.setAttr("group", trim(entry.attr("group")));
        auto self = std::static_pointer_cast<HiddenObjectInterface>(shared_from_this());
        auto item = HiddenObjectItem::create(entry, self);
        std::string type = withoutBlanks(entry.attr("type"));
        entry.setAttr("type", type);
        if (group && findable(type)) {
            // About six in ten objects take part in a group level. The others are hidden and stay
            // out of allItemsList, so no later round asks for them.
            if (chance() < 0.6) {
                allItemsList.push_back(item);
                if (std::find(itemGroupNames.begin(), itemGroupNames.end(), item->groupName) ==
                    itemGroupNames.end())
                    itemGroupNames.push_back(item->groupName);
            } else {
                item->setVisible(false);
            }
        }
        // Has to come before the fade-in, which reads the alpha set here as its target: in "hard"
        // mode an item fades from 0 to 0.6. An unknown mode leaves the alpha as it is.
        if (findable(type) && isTrue("useHideMode")) {
            std::string mode = text("hideMode");
            if (mode == "easy")
                item->setAlpha(1);
            else if (mode == "normal")
                item->setAlpha(0.75);
            else if (mode == "hard")
                item->setAlpha(0.6);
        }
        if (type == "always")
            alwaysItemList.push_back(item);
        else if (type == "feature")
            featureItemList.push_back(item);
        else if (type == "normal") {
            normalItemList.push_back(item);
            if (firstNormalItemInLevel) {
                firstNormalItemInLevel = false;
                // The first "normal" entry names the level; in group mode setupGroupFind replaces
                // this with the group's name.
                GameState::set("levelGroupName", entry.attr("name"));
            }
        }
        if (!animate) {
            startLevel();
        } else {
            double target = item->alpha();
            item->setAlpha(0);
            // Delays grow with the position, so the last entry's fade is the last to finish, and
            // the clock starts once the whole scene is visible.
            bool last = i + 1 == toPlace.size();
            rt::Tween::to(item, 0.3,
                          {.props = {{"alpha", target}},
                           .delay = 0.1 * at,
                           .overwrite = false,
                           .onComplete = rt::bound(self, [last](HiddenObjectInterface& me) {
                               if (last) me.startLevel();
                           })});
        }
        currentItems.push_back(item);
        itemSprite->addChild(item);
    }
    // Must precede the pick, since selectActiveItems takes from the end of each list. The "always"
    // objects need no shuffle to be favoured: they are taken first.
    core::Utility::shuffleKnuth(itemGroupNames);
    core::Utility::shuffleKnuth(featureItemList);
    core::Utility::shuffleKnuth(normalItemList);
    // The count is known only once the lists are full: 2 "always", 3 "feature" and 10 "normal"
    // objects make a round of 15.
    if (myData.attr("mode") == "findAll")
        itemsToFindPerLevel =
            static_cast<double>(alwaysItemList.size() + featureItemList.size() + normalItemList.size());
    selectActiveItems(static_cast<int>(itemsToFindPerLevel));
}

void HiddenObjectInterface::startLevel() {
    // Such a level's clock waits for startGameTimer.
    if (myData.attr("startTime") == "false") return;
    myTimer->reset();
    myTimer->start();
}

// Picks up to `n` objects and makes them findable. Picked objects leave their lists, so a later
// round in the same level asks only for ones not asked for before. Group levels choose by group
// instead.
void HiddenObjectInterface::selectActiveItems(int n) {
    activeItemList.clear();
    itemFindDisplay->clearItems();
    if (myData.attr("mode") == "groupFind") {
        setupGroupFind();
        return;
    }
    std::vector<ItemPtr> chosen;
    // The list must not be empty; each use below checks that first.
    auto take = [&](ItemList& list) {
        chosen.push_back(list.back());
        list.pop_back();
    };
    // Counted beforehand, because the list shrinks while it is being taken from.
    size_t always = alwaysItemList.size();
    for (size_t i = 0; i < always; ++i)
        if (static_cast<int>(chosen.size()) < n && !alwaysItemList.empty()) take(alwaysItemList);
    for (int i = 0; i < 3; ++i)
        if (static_cast<int>(chosen.size()) < n && !featureItemList.empty()) take(featureItemList);
    // Seven draws in ten take a "normal" object, the others a "feature". When no feature is left,
    // such a draw takes nothing and the loop draws again.
    while (static_cast<int>(chosen.size()) < n && !normalItemList.empty()) {
        if (chance() < 0.7)
            take(normalItemList);
        else if (!featureItemList.empty())
            take(featureItemList);
    }
    // Without enough "normal" objects the remaining features fill the round, so that it can be
    // completed by finding; a round that still falls short asks only for what it holds.
    while (static_cast<int>(chosen.size()) < n && !featureItemList.empty()) take(featureItemList);
    if (static_cast<int>(chosen.size()) < n && !chosen.empty()) {
        rt::logInfo(kTag, "only " + std::to_string(chosen.size()) + " objects are left for a round of " +
                              std::to_string(n));
        // With 9 wanted and 6 left the round asks for 6. When nothing at all was picked the count
        // stays, and allItemsFound and startBonusRound look at activeItemList instead.
        itemsToFindPerLevel = static_cast<double>(chosen.size());
    }
    bool train = myData.attr("mode") == "train";
    for (auto& item : chosen) {
        item->active = true;
        activeItemList.push_back(item);
        // Training shows its single object three times in the display, though it is found once.
        for (int k = 0; k < (train ? 3 : 1); ++k) itemFindDisplay->addItem(item->myData);
    }
}

// Starts a round on the next group that still has unfound objects, going round the shuffled names
// from currentGroupNumber on.
void HiddenObjectInterface::setupGroupFind() {
    auto leftIn = [&](const std::string& group) {
        int k = 0;
        for (auto& item : allItemsList)
            if (item->groupName == group && !item->wasFound) ++k;
        return k;
    };
    // Every group is tried at most once: with nothing left anywhere the round asks for nothing.
    int k = 0;
    size_t tries = 0;
    while (!itemGroupNames.empty() && tries <= itemGroupNames.size()) {
        // Past the last name the search wraps to the first and a new pass begins: with 3 groups,
        // number 3 becomes 0.
        if (currentGroupNumber >= static_cast<double>(itemGroupNames.size())) {
            currentGroupNumber = 0;
            ++itemGroupRound;
        }
        k = leftIn(itemGroupNames[static_cast<size_t>(currentGroupNumber)]);
        if (k > 0) break;
        ++currentGroupNumber;
        ++tries;
    }
    if (k == 0) {
        rt::logInfo(kTag, "no group has an object left to find");
        GameState::set("levelGroupName", "");
        itemsToFindPerLevel = 0;
        return;
    }
    std::string group = itemGroupNames[static_cast<size_t>(currentGroupNumber)];
    GameState::set("levelGroupName", group);
    // The first pass asks for a random part of the group: with 5 left, a draw of 0.5 gives
    // ceil(2.5) = 3, and never less than 1. Later passes ask for all that is left.
    if (itemGroupRound == 0)
        itemsToFindPerLevel = std::max(1.0, std::ceil(chance() * k));
    else
        itemsToFindPerLevel = k;
    for (auto& item : allItemsList) {
        if (item->groupName == group && !item->wasFound) {
            // All unfound objects of the group become active, even when fewer are asked for, so
            // any of them counts.
            item->active = true;
            item->setVisible(true);
            activeItemList.push_back(item);
        } else {
            item->active = false;
        }
    }
}

}  // namespace wrenfold::hiddenObject
