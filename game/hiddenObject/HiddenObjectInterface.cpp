// The level's play screen: making it, its stage changes and its actions; the other sections are in
// HiddenObjectInterfaceLevel, -Input, -Clock and -Rounds.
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

// Making takes two steps because construct() calls shared_from_this(), which works only once a
// shared pointer owns the object.
std::shared_ptr<HiddenObjectInterface> HiddenObjectInterface::create(
    const std::shared_ptr<HiddenObjectGame>& owner) {
    auto element = std::make_shared<HiddenObjectInterface>();
    element->construct(owner);
    return element;
}

// The stage can outlive this element, so its key listener must go before the element does. The
// weak pointer covers the opposite case, a stage that is already gone.
HiddenObjectInterface::~HiddenObjectInterface() {
    if (auto st = keyStage_.lock())
        rt::unlisten(*st, rt::KeyboardEvent::KEY_DOWN, this, &HiddenObjectInterface::keyDown);
}

// Passing null just stops the listening. The early return keeps a repeated call for the same stage
// from adding a second listener.
void HiddenObjectInterface::listenForKeys(const std::shared_ptr<rt::Stage>& st) {
    auto old = keyStage_.lock();
    if (old == st) return;
    if (old) rt::unlisten(*old, rt::KeyboardEvent::KEY_DOWN, this, &HiddenObjectInterface::keyDown);
    keyStage_ = st;
    if (st) rt::listen(*st, rt::KeyboardEvent::KEY_DOWN, this, &HiddenObjectInterface::keyDown);
}

void HiddenObjectInterface::keyDown(rt::KeyboardEvent& event) { keyDownHandler(event.keyCode); }

// pressAt_ stays put as the reference for the drag threshold, while lastDrag_ follows the pointer.
void HiddenObjectInterface::press(rt::MouseEvent& event) {
    pressed_ = true;
    dragging_ = false;
    pressAt_ = lastDrag_ = {event.stageX, event.stageY};
}

// Distance is measured from the press, so a slow drag in tiny steps still passes the threshold.
// lastDrag_ does not move until then, so no motion is lost: pressed at 100, with 103 under the
// threshold and 120 past it, the first pan is 20, not 17.
void HiddenObjectInterface::drag(rt::MouseEvent& event) {
    if (!pressed_ || !event.buttonDown || !zoomOn_) return;
    if (!dragging_ && std::hypot(event.stageX - pressAt_.x, event.stageY - pressAt_.y) > kDragThreshold)
        dragging_ = true;
    if (!dragging_) return;
    panBy(event.stageX - lastDrag_.x, event.stageY - lastDrag_.y);
    lastDrag_ = {event.stageX, event.stageY};
}

// A power makes turns in opposite directions cancel out: delta 3 asks for a factor of 1.331 and
// delta -3 for 1 / 1.331. The point under the pointer is passed on in the element's own
// coordinates.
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
        // This runs later than the removal itself. If the element has been put back by then,
        // nothing is held and the key listener stays.
        if (self.onStage()) return;
        self.leftStage();
        self.listenForKeys(nullptr);
    }));
}

// Meant to run once, from create(); a second run would append all scenes to sceneData again.
void HiddenObjectInterface::construct(const std::shared_ptr<HiddenObjectGame>& owner) {
    hoGame = owner;
    popupTextFont = text("font1");
    if (auto doc = core::GameData::xml())
        for (const auto& scene : doc->root().children("scene")) sceneData.push_back(scene);
    GameState::set("totalScenes", core::GameData::totalScenes());

    // A billion ticks of 100 ms last over three years, so the clock in effect never runs out by
    // itself. Ten ticks a second agree with the default of checkPerSecond. Neither timer is
    // started here.
    myTimer = rt::Timer::create(100, 1000000000);
    rt::listen(*myTimer, rt::TimerEvent::TIMER, this, &HiddenObjectInterface::updateTimeDisplay);
    levelAdvanceTimer = rt::Timer::create(2000, 1);
    rt::listen(*levelAdvanceTimer, rt::TimerEvent::TIMER, this, &HiddenObjectInterface::allowNextLevel);

    // The zoom layer holds the object layer so that at zoom 1 its origin is the element's origin.
    zoomContainer = std::make_shared<rt::Sprite>();
    // The container's origin is the scene's centre, (300, 410), so scaling it grows the scene
    // evenly around the middle. At zoom 2 the scene's left edge lies at 300 - 2 * 300 = -300.
    zoomContainer->setX(SCENE_WIDTH / 2.0);
    zoomContainer->setY(SCENE_HEIGHT / 2.0);
    itemSprite = std::make_shared<rt::Sprite>();
    // Dividing by 2.0 first gives a double; a minus on the unsigned constant itself would wrap
    // round to a huge positive number.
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
    // This layer is added after the zoom container and so covers the scene; if it took the mouse,
    // a popup would swallow taps meant for the objects under it.
    textOverlaySprite->setMouseEnabled(false);
    textOverlaySprite->setMouseChildren(false);
    addChild(textOverlaySprite);

    itemFindDisplay = HiddenObjectFindTheseDisplay::create(
        std::static_pointer_cast<HiddenObjectInterface>(shared_from_this()));
    core::AssetLibrary::registerMovieclip("itemList", itemFindDisplay);

    // A press has to begin on the object layer, while moves and wheel turns are heard on the whole
    // element.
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
        // The stage test is made when the action runs, not when it is added, so one registration
        // lasts through all stage changes.
        return rt::bound(this, [member](HiddenObjectInterface& self) {
            if (self.onStage()) (self.*member)();
        });
    };
    actions_.add("showHint", onStage(&HiddenObjectInterface::showHint));
    actions_.add("gameLevelPauseGame", onStage(&HiddenObjectInterface::pauseGame));
    actions_.add("gameLevelResumeGame", onStage(&HiddenObjectInterface::resumeGame));
    actions_.add("startBonusRound", onStage(&HiddenObjectInterface::startBonusRound));
    // Bound without the stage test, so this action gets through even while the element is off the
    // stage.
    actions_.add("nextLevel", rt::bound(this, &HiddenObjectInterface::nextLevel));
    actions_.add("startGameTimer", onStage(&HiddenObjectInterface::startGameTimer));
}

// Looked up afresh at each call, so the result follows a change of `currentLevel`; a node kept
// from an earlier call does not.
rt::XmlNode HiddenObjectInterface::levelEntry() const {
    return core::GameData::findLevel(number("currentLevel"));
}

// Only the exact text "false" turns the clock off; a value such as "0" leaves the level timed.
bool HiddenObjectInterface::timed() const { return myData.attr("useTimer") != "false"; }

// An empty scene gives false, the same as one whose objects are all inactive.
bool HiddenObjectInterface::anyFindable() const {
    for (const auto& item : currentItems)
        if (item->active) return true;
    return false;
}

}  // namespace wrenfold::hiddenObject
