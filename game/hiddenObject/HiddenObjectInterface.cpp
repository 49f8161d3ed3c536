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

namespace {

constexpr const char* kTag = "HiddenObjectInterface";
constexpr const char* kTimeRunningOut = "sounds/timeRunningOut.mp3";
// A press that moves further than this (screen pixels) pans instead of tapping.
constexpr double kDragThreshold = 8;

std::string text(const std::string& name) { return GameState::getText(name); }
bool isTrue(const std::string& name) { return text(name) == "true"; }
double number(const std::string& name) { return GameState::getNumber(name); }
void run(const std::string& action) { ActionManager::doAction(action); }

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string withoutBlanks(std::string s) {
    s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); }), s.end());
    return s;
}

std::string decimal(double v) { return rt::numberToString(v); }

bool findable(const std::string& type) { return type == "always" || type == "feature" || type == "normal"; }

double fontScale() {
    double s = number("fontScale");
    return std::isfinite(s) && s > 0 ? s : 1;
}

}  // namespace

std::shared_ptr<HiddenObjectInterface> HiddenObjectInterface::create(
    const std::shared_ptr<HiddenObjectGame>& owner) {
    auto element = std::make_shared<HiddenObjectInterface>();
    element->construct(owner);
    return element;
}

HiddenObjectInterface::~HiddenObjectInterface() {
    if (auto st = keyStage_.lock())
        rt::unlisten(*st, rt::KeyboardEvent::KEY_DOWN, this, &HiddenObjectInterface::keyDown);
}

void HiddenObjectInterface::listenForKeys(const std::shared_ptr<rt::Stage>& st) {
    auto old = keyStage_.lock();
    if (old == st) return;
    if (old) rt::unlisten(*old, rt::KeyboardEvent::KEY_DOWN, this, &HiddenObjectInterface::keyDown);
    keyStage_ = st;
    if (st) rt::listen(*st, rt::KeyboardEvent::KEY_DOWN, this, &HiddenObjectInterface::keyDown);
}

void HiddenObjectInterface::keyDown(rt::KeyboardEvent& event) { keyDownHandler(event.keyCode); }

void HiddenObjectInterface::press(rt::MouseEvent& event) {
    pressed_ = true;
    dragging_ = false;
    pressAt_ = lastDrag_ = {event.stageX, event.stageY};
}

void HiddenObjectInterface::drag(rt::MouseEvent& event) {
    if (!pressed_ || !event.buttonDown || !zoomOn_) return;
    if (!dragging_ && std::hypot(event.stageX - pressAt_.x, event.stageY - pressAt_.y) > kDragThreshold)
        dragging_ = true;
    if (!dragging_) return;
    panBy(event.stageX - lastDrag_.x, event.stageY - lastDrag_.y);
    lastDrag_ = {event.stageX, event.stageY};
}

void HiddenObjectInterface::wheel(rt::MouseEvent& event) {
    if (!zoomOn_ || event.delta == 0) return;
    zoomBy(std::pow(1.1, event.delta), globalToLocal({event.stageX, event.stageY}));
}

void HiddenObjectInterface::addedToStage() {
    if (!stage()) return;
    listenForKeys(stage());
    backOnStage();
}

void HiddenObjectInterface::removedFromStage() {
    // A play screen being rebuilt (or crossing over in a transition) takes the element off and puts
    // it back: what runs is held while it is off and goes on when it is back.
    rt::Runtime::current().post(rt::bound(this, [](HiddenObjectInterface& self) {
        if (self.onStage()) return;
        self.leftStage();
        self.listenForKeys(nullptr);
    }));
}

void HiddenObjectInterface::construct(const std::shared_ptr<HiddenObjectGame>& owner) {
    hoGame = owner;
    popupTextFont = text("font1");
    if (auto doc = core::GameData::xml())
        for (const auto& scene : doc->root().children("scene")) sceneData.push_back(scene);
    GameState::set("totalScenes", core::GameData::totalScenes());

    myTimer = rt::Timer::create(100, 1000000000);
    rt::listen(*myTimer, rt::TimerEvent::TIMER, this, &HiddenObjectInterface::updateTimeDisplay);
    levelAdvanceTimer = rt::Timer::create(2000, 1);
    rt::listen(*levelAdvanceTimer, rt::TimerEvent::TIMER, this, &HiddenObjectInterface::allowNextLevel);

    // The zoom layer holds the object layer so that at zoom 1 its origin is the element's origin.
    zoomContainer = std::make_shared<rt::Sprite>();
    zoomContainer->setX(SCENE_WIDTH / 2.0);
    zoomContainer->setY(SCENE_HEIGHT / 2.0);
    itemSprite = std::make_shared<rt::Sprite>();
    itemSprite->setX(-(SCENE_WIDTH / 2.0));
    itemSprite->setY(-(SCENE_HEIGHT / 2.0));
    // Taps anywhere on the scene reach the layer, also between pictures.
    itemSprite->graphics().beginFill(0, 0);
    itemSprite->graphics().drawRect(0, 0, SCENE_WIDTH, SCENE_HEIGHT);
    itemSprite->graphics().endFill();
    zoomContainer->addChild(itemSprite);
    addChild(zoomContainer);
    zoomOn_ = isTrue("useZoom");

    textOverlaySprite = std::make_shared<rt::Sprite>();
    textOverlaySprite->setMouseEnabled(false);
    textOverlaySprite->setMouseChildren(false);
    addChild(textOverlaySprite);

    itemFindDisplay = HiddenObjectFindTheseDisplay::create(
        std::static_pointer_cast<HiddenObjectInterface>(shared_from_this()));
    core::AssetLibrary::registerMovieclip("itemList", itemFindDisplay);

    rt::listen(*itemSprite, rt::MouseEvent::MOUSE_DOWN, this, &HiddenObjectInterface::press);
    rt::listen(*itemSprite, rt::MouseEvent::CLICK, this, &HiddenObjectInterface::mouseClick);
    rt::listen(*this, rt::MouseEvent::MOUSE_MOVE, this, &HiddenObjectInterface::drag);
    rt::listen(*this, rt::MouseEvent::MOUSE_WHEEL, this, &HiddenObjectInterface::wheel);
    rt::listen(*this, rt::Event::ADDED_TO_STAGE, this, &HiddenObjectInterface::addedToStage);
    rt::listen(*this, rt::Event::REMOVED_FROM_STAGE, this, &HiddenObjectInterface::removedFromStage);
    registerActions();
}

void HiddenObjectInterface::registerActions() {
    // Most of the level's actions mean nothing while the level is off the stage.
    auto onStage = [this](void (HiddenObjectInterface::*member)()) {
        return rt::bound(this, [member](HiddenObjectInterface& self) {
            if (self.onStage()) (self.*member)();
        });
    };
    actions_.add("showHint", onStage(&HiddenObjectInterface::showHint));
    actions_.add("gameLevelPauseGame", onStage(&HiddenObjectInterface::pauseGame));
    actions_.add("gameLevelResumeGame", onStage(&HiddenObjectInterface::resumeGame));
    actions_.add("startBonusRound", onStage(&HiddenObjectInterface::startBonusRound));
    actions_.add("nextLevel", rt::bound(this, &HiddenObjectInterface::nextLevel));
    actions_.add("startGameTimer", onStage(&HiddenObjectInterface::startGameTimer));
}

rt::XmlNode HiddenObjectInterface::levelEntry() const {
    return core::GameData::findLevel(number("currentLevel"));
}

bool HiddenObjectInterface::timed() const { return myData.attr("useTimer") != "false"; }

bool HiddenObjectInterface::anyFindable() const {
    for (const auto& item : currentItems)
        if (item->active) return true;
    return false;
}

// ---- Starting a level ----------------------------------------------------------------------------

void HiddenObjectInterface::stopLevelEnd() {
    detachTimeToPoints();
    timeToPointsRunning_ = false;
    levelAdvanceTimer->stop();
    tapToContinue = false;
    GameState::set("showBonusRoundMessage", "false");
}

void HiddenObjectInterface::leftStage() {
    if (myTimer->running()) {
        myTimer->stop();
        held_.clock = true;
    }
    if (timeToPointsRunning_) {
        detachTimeToPoints();
        held_.phase = true;
    }
    if (levelAdvanceTimer->running()) {
        levelAdvanceTimer->stop();
        held_.wait = true;
    }
    if (clockTicking && SoundManager::REFERENCE) SoundManager::REFERENCE->stopLoop();
    clockTicking = false;
}

void HiddenObjectInterface::backOnStage() {
    Held held = std::exchange(held_, Held{});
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
        if (item->myBitmap) rt::Tween::killTweensOf(item->myBitmap.get());
        item->removeFromParent();
    }
    currentItems.clear();
    itemFindDisplay->clearItems();
}

void HiddenObjectInterface::receiveData(const rt::XmlNode& item) {
    stopLevelEnd();
    held_ = Held{};
    levelEnded_ = false;
    acceptTaps = true;
    myData = item;
    GameState::set("currentMode", GameState::get("currentMenuName"));
    freeMissCount = 4;
    firstNormalItemInLevel = true;

    rt::XmlNode level = levelEntry();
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

    itemsToFindPerLevel = number("itemsToFindPerLevel");
    if (!std::isfinite(itemsToFindPerLevel)) itemsToFindPerLevel = 9;
    if (myData.attr("mode") == "train" || isTrue("testMode")) itemsToFindPerLevel = 1;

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
    std::string storyVar = "scene" + text("currentLevel") + "text";
    if (GameState::isSet(storyVar)) {
        GameState::set("showStoryText", "true");
        GameState::set("storyText", GameState::get(storyVar));
    }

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
    zoomContainer->setX(SCENE_WIDTH / 2.0);
    zoomContainer->setY(SCENE_HEIGHT / 2.0);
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

    GameState::set("timeLeft", 180);
    formatTime();
    GameState::set("displayPageNumber", number("currentLevel") + 1);
    GameState::saveProgress();
    GameState::set("itemsLeft", itemsToFindPerLevel - foundItems);
    if (myData.attr("mode") == "train") revealHint();
}

void HiddenObjectInterface::buildScene() {
    GameState::set("waitingForNextLevel", "false");
    std::vector<rt::XmlNode> working;
    if (currentSceneData)
        for (const auto& entry : currentSceneData.children("item")) working.push_back(entry);
    double level = number("currentLevel");
    if (level > number("highestSceneReached") || !std::isfinite(number("highestSceneReached")))
        GameState::set("highestSceneReached", level);

    bool group = myData.attr("mode") == "groupFind";
    bool animate = text("disableSceneBuildAnimation") != "true";
    // The entries to place, each with its place in the scan (for the fade-in delay).
    std::vector<std::pair<rt::XmlNode, int>> toPlace;
    int position = 0;
    for (size_t i = 0; i < working.size(); ++i, ++position) {
        rt::XmlNode entry = working[i];
        if (entry.attr("multiLocation") == "true") {
            std::string name = entry.attr("name");
            std::vector<rt::XmlNode> places{entry};
            for (size_t j = i + 1; j < working.size();)
                if (working[j].attr("name") == name) {
                    places.push_back(working[j]);
                    working.erase(working.begin() + static_cast<long>(j));
                } else {
                    ++j;
                }
            if (isTrue("scrambleMode")) {
                size_t pick = static_cast<size_t>(chance() * static_cast<double>(places.size()));
                entry = places[std::min(pick, places.size() - 1)];
            }
        }
        if (withoutBlanks(entry.attr("type")) == "display") continue;
        toPlace.emplace_back(entry, position);
    }
    for (size_t i = 0; i < toPlace.size(); ++i) {
        auto& [entry, at] = toPlace[i];
        if (entry.hasAttr("group")) entry.setAttr("group", trim(entry.attr("group")));
        auto self = std::static_pointer_cast<HiddenObjectInterface>(shared_from_this());
        auto item = HiddenObjectItem::create(entry, self);
        std::string type = withoutBlanks(entry.attr("type"));
        entry.setAttr("type", type);
        if (group && findable(type)) {
            if (chance() < 0.6) {
                allItemsList.push_back(item);
                if (std::find(itemGroupNames.begin(), itemGroupNames.end(), item->groupName) ==
                    itemGroupNames.end())
                    itemGroupNames.push_back(item->groupName);
            } else {
                item->setVisible(false);
            }
        }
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
                GameState::set("levelGroupName", entry.attr("name"));
            }
        }
        if (!animate) {
            startLevel();
        } else {
            double target = item->alpha();
            item->setAlpha(0);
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
    core::Utility::shuffleKnuth(itemGroupNames);
    core::Utility::shuffleKnuth(featureItemList);
    core::Utility::shuffleKnuth(normalItemList);
    if (myData.attr("mode") == "findAll")
        itemsToFindPerLevel =
            static_cast<double>(alwaysItemList.size() + featureItemList.size() + normalItemList.size());
    selectActiveItems(static_cast<int>(itemsToFindPerLevel));
}

void HiddenObjectInterface::startLevel() {
    if (myData.attr("startTime") == "false") return;
    myTimer->reset();
    myTimer->start();
}

void HiddenObjectInterface::selectActiveItems(int n) {
    activeItemList.clear();
    itemFindDisplay->clearItems();
    if (myData.attr("mode") == "groupFind") {
        setupGroupFind();
        return;
    }
    std::vector<ItemPtr> chosen;
    auto take = [&](ItemList& list) {
        chosen.push_back(list.back());
        list.pop_back();
    };
    size_t always = alwaysItemList.size();
    for (size_t i = 0; i < always; ++i)
        if (static_cast<int>(chosen.size()) < n && !alwaysItemList.empty()) take(alwaysItemList);
    for (int i = 0; i < 3; ++i)
        if (static_cast<int>(chosen.size()) < n && !featureItemList.empty()) take(featureItemList);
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
        itemsToFindPerLevel = static_cast<double>(chosen.size());
    }
    bool train = myData.attr("mode") == "train";
    for (auto& item : chosen) {
        item->active = true;
        activeItemList.push_back(item);
        for (int k = 0; k < (train ? 3 : 1); ++k) itemFindDisplay->addItem(item->myData);
    }
}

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
    if (itemGroupRound == 0)
        itemsToFindPerLevel = std::max(1.0, std::ceil(chance() * k));
    else
        itemsToFindPerLevel = k;
    for (auto& item : allItemsList) {
        if (item->groupName == group && !item->wasFound) {
            item->active = true;
            item->setVisible(true);
            activeItemList.push_back(item);
        } else {
            item->active = false;
        }
    }
}

// ---- Taps -----------------------------------------------------------------------------------------

void HiddenObjectInterface::mouseClick(const rt::MouseEvent& event) {
    bool wasDrag = dragging_;
    pressed_ = false;
    dragging_ = false;
    if (wasDrag && !tapToContinue) return;
    tap(itemSprite->globalToLocal({event.stageX, event.stageY}), globalToLocal({event.stageX, event.stageY}));
}

void HiddenObjectInterface::tap(rt::Point at, rt::Point popupAt) {
    if (tapToContinue) {
        nextLevel2();
        return;
    }
    if (!acceptTaps) return;
    double best = 30 / currentZoom;
    ItemPtr candidate;
    for (auto& item : currentItems) {
        rt::Rectangle b = item->box();
        double dx = at.x < b.x ? b.x - at.x : (at.x > b.x + b.width ? at.x - (b.x + b.width) : 0);
        double dy = at.y < b.y ? b.y - at.y : (at.y > b.y + b.height ? at.y - (b.y + b.height) : 0);
        double distance = std::sqrt(dx * dx + dy * dy);
        if (distance <= best && item->active) {
            candidate = item;
            best = distance;
        }
    }
    if (candidate) {
        if (freeMissCount < 3) ++freeMissCount;
        itemFound(candidate, popupAt);
        return;
    }
    if (freeMissCount >= 0) {
        --freeMissCount;
        return;
    }
    run("playSound,sounds/missedClick.mp3");
    if (!timed()) {
        GameState::set("score", number("score") - 25);
        showMissedText("-25", popupAt.x, popupAt.y);
    } else if (!isTrue("casualMode")) {
        GameState::set("timeLeft", number("timeLeft") - 5);
        formatTime();
        showMissedText("-5 sec", popupAt.x, popupAt.y);
    }
}

void HiddenObjectInterface::itemFound(const ItemPtr& object, rt::Point popupAt) {
    if (!object || !object->active) return;
    object->found();
    ++totalFoundInLevel;
    int k;
    if (GameState::isSet("useRandomFoundItemSound")) {
        k = static_cast<int>(std::ceil(chance() * number("useRandomFoundItemSound")));
        k = std::max(1, k);
    } else {
        k = static_cast<int>(std::min(bonusRoundNumber, 10.0));
    }
    run("playSound,sounds/foundObject" + std::to_string(k) + ".mp3");
    double points;
    if (object->myData.hasAttr("points") && std::isfinite(rt::parseNumber(object->myData.attr("points"))))
        points = rt::parseNumber(object->myData.attr("points"));
    else
        points = std::floor(50 * scoreMult / 10 + 0.5) * 10;
    if (isTrue("challengeMode")) points *= 2;
    GameState::set("score", number("score") + points);
    showScoreText("+" + decimal(points), popupAt.x, popupAt.y);
    if (!isTrue("colorMode")) itemSprite->addChild(object);
    itemFindDisplay->itemFound(*object);
    ++foundItems;
    GameState::set("itemsLeft", itemsToFindPerLevel - foundItems);
    if (itemsToFindPerLevel - foundItems <= 0) allItemsFound();
}

void HiddenObjectInterface::showScoreText(const std::string& label, double x, double y, double scale) {
    showPopup(label, x, y, 20 * fontScale() * scale, positiveTextColor);
}

void HiddenObjectInterface::showMissedText(const std::string& label, double x, double y) {
    showPopup(label, x, y, 20 * fontScale(), negativeTextColor);
}

void HiddenObjectInterface::showPopup(const std::string& label, double x, double y, double size,
                                      uint32_t color) {
    double s = fontScale();
    auto pop = SceneTextEffect::create(
        label, SceneTextEffect::FADE + SceneTextEffect::FLOAT, x - 25 * s, y - 25 * s, 400, 100,
        {std::make_shared<rt::GlowFilter>(popupTextShadowColor)}, rt::TextFormat(popupTextFont, size, color));
    textOverlaySprite->addChild(pop);
    pop->run();
}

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

void HiddenObjectInterface::pauseGame() {
    run("pauseSingleSound");
    GameState::set("gamePaused", "true");
    myTimer->stop();
}

void HiddenObjectInterface::resumeGame() {
    run("resumeSingleSound");
    GameState::set("gamePaused", "false");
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

// ---- Rounds and the level end ---------------------------------------------------------------------

void HiddenObjectInterface::allItemsFound() {
    std::string mode = myData.attr("mode");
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
    if (number("timeLeft") > 20) {
        if (bonusRoundNumber == 1) {
            GameState::set("roundText", "!");
            myTimer->stop();
            GameState::set("showBonusRoundMessage", "true");
            run("playSound,sounds/roundWin1.mp3");
        } else {
            GameState::set("roundText", " " + decimal(bonusRoundNumber) + "!");
        }
        ++bonusRoundNumber;
        double growth = number("scoreMultiplierGrowth");
        scoreMult *= std::isfinite(growth) ? growth : 2;
        double speed = number("timeSpeedGrowth");
        timeSpeed += std::isfinite(speed) ? speed : 4;
        GameState::set("comboMult", scoreMult);
        if (bonusRoundNumber > 2) startBonusRound();
        return;
    }
    awardBonusPoints();
}

void HiddenObjectInterface::startBonusRound() {
    if (levelEnded_ || timeToPointsRunning_ || !levelPassed) return;
    GameState::set("showBonusRoundMessage", "false");
    myTimer->start();
    double count = bonusRoundNumber - 1;
    if (GameState::isSet("overrideBonusFindCount")) count = number("overrideBonusFindCount");
    if (!std::isfinite(count) || count < 1) count = 1;
    foundItems = 0;
    itemsToFindPerLevel = count;
    selectActiveItems(static_cast<int>(count));
    if (activeItemList.empty()) {
        // Nothing is left to ask for: the round cannot be played, so the level goes on to its end.
        rt::logInfo(kTag, "no object is left for a bonus round");
        if (timed())
            awardBonusPoints();
        else
            nextLevel();
        return;
    }
    GameState::set("itemsLeft", itemsToFindPerLevel);
    HiddenObjectFindTheseDisplay::Options options;
    int listed = static_cast<int>(itemFindDisplay->itemList.size());
    if (myData.attr("itemStyle") == "text" && listed > 3) {
        options.hCount = 3;
        options.vCount = 2;
    } else {
        options.hCount = std::max(1, listed);
        options.vCount = 1;
    }
    itemFindDisplay->renderDisplay(options);
}

void HiddenObjectInterface::awardBonusPoints() {
    myTimer->stop();
    acceptTaps = false;
    if (timeToPointsRunning_) return;
    timeToPointsRunning_ = true;
    newLevelCounter = 1;
    attachTimeToPoints();
}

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
    if (newLevelCounter >= 30) {
        detachTimeToPoints();
        timeToPointsRunning_ = false;
        nextLevel();
    }
}

void HiddenObjectInterface::nextLevel() {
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
}

void HiddenObjectInterface::allowNextLevel() {
    if (!onStage()) {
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
    tapToContinue = false;
    rt::XmlNode level = levelEntry();
    if (level && level.hasAttr("onCompleteAction")) {
        run(level.attr("onCompleteAction"));
        return;
    }
    double next = number("currentLevel") + 1;
    GameState::set("currentLevel", next);
    if (!(number("highestLevel") >= next)) GameState::set("highestLevel", next);
    GameState::set("displayPageNumber", next + 1);
    if (next >= number("totalScenes")) {
        winGame();
        return;
    }
    run("setScene," + decimal(next));
}

void HiddenObjectInterface::loseGame() {
    myTimer->stop();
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
    std::string mode = text("currentMode");
    if (mode == "interface_story")
        GameState::set("pictureModeLocked", "false");
    else if (mode == "interface_picture")
        GameState::set("silhouetteModeLocked", "false");
    else if (mode == "interface_shape")
        GameState::set("wordModeLocked", "false");
    if (SoundManager::REFERENCE) SoundManager::REFERENCE->stopLoop();
    clockTicking = false;
    GameState::set("gameInProgress", "false");
    GameState::saveProgress();
    run("externalAPICall,naturalWin");
    run("showMenu,won");
}

// ---- Zoom and pan ---------------------------------------------------------------------------------

void HiddenObjectInterface::zoomBy(double factor, rt::Point about) {
    if (!zoomOn_ || !std::isfinite(factor) || factor <= 0) return;
    double next = std::clamp(currentZoom * factor, minZoom, maxZoom);
    double ratio = next / currentZoom;
    // The scene point under `about` stays under it.
    zoomContainer->setX(about.x - (about.x - zoomContainer->x()) * ratio);
    zoomContainer->setY(about.y - (about.y - zoomContainer->y()) * ratio);
    currentZoom = next;
    zoomContainer->setScaleX(next);
    zoomContainer->setScaleY(next);
    clampPan();
}

void HiddenObjectInterface::panBy(double dx, double dy) {
    if (!zoomOn_) return;
    zoomContainer->setX(zoomContainer->x() + dx);
    zoomContainer->setY(zoomContainer->y() + dy);
    clampPan();
}

void HiddenObjectInterface::clampPan() {
    // The zoomed scene always covers its area: no edge comes inside it.
    double halfW = SCENE_WIDTH / 2.0 * currentZoom, halfH = SCENE_HEIGHT / 2.0 * currentZoom;
    zoomContainer->setX(std::clamp(zoomContainer->x(), SCENE_WIDTH - halfW, halfW));
    zoomContainer->setY(std::clamp(zoomContainer->y(), SCENE_HEIGHT - halfH, halfH));
}

}  // namespace wrenfold::hiddenObject
