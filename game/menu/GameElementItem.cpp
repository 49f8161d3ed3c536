/*
 * Looks up a play element in the asset library, hosts it as a child and passes emulated clicks on
 * to it as mouse events. The state check decides whether the item is the emulator's active button,
 * and registerClick then turns a click into a press, a release and a click on the object under the
 * point. Without an element both do nothing.
 */
#include "menu/GameElementItem.h"

#include "core/ActionManager.h"
#include "core/AssetLibrary.h"
#include "core/GameElement.h"
#include "core/MouseEmulator.h"
#include "menu/CustomButton.h"
#include "rt/core/Log.h"
#include "rt/input/MouseEvent.h"

namespace wrenfold::menu {

void GameElementItem::create() {
    MenuItemBase::create();
    std::string id = myData_.attr("id");
    std::shared_ptr<rt::DisplayObject> element;
    // The play element may be filed as a game element or as a clip; either is taken.
    try {
        element = core::AssetLibrary::getGameElement(id);
    } catch (const std::exception&) {
        try {
            element = core::AssetLibrary::getMovieClip(id);
        } catch (const std::exception& e) {
            rt::logWarning("GameElementItem", "asset " + id + " is no game element: " + e.what());
        }
    }
    if (!element) {
        rt::logInfo("GameElementItem", "no game element " + id + " is registered; the item stays empty");
        return;
    }
    // The element receives its data before it joins the display list and before the action is
    // announced. A plain clip is no GameElement and gets no data.
    if (auto game = std::dynamic_pointer_cast<core::GameElement>(element)) game->receiveData(myData_);
    core::ActionManager::doAction("gameElementAddedToStage");
    addChild(element);
    element_ = element;
}

void GameElementItem::checkStates() {
    MenuItemBase::checkStates();
    if (!emulatedMouse_ || !element_) return;
    auto emulator = core::MouseEmulator::engaged();
    if (!emulator) return;
    bool over = CustomButton::isVisible(*this) && CustomButton::boxHolds(myData_, emulator->xPos(), emulator->yPos());
    // The role is taken only when it is free, so a control that already holds it keeps it.
    if (over && !emulator->activeButton())
        emulator->setActiveButton(std::dynamic_pointer_cast<EmulatedMouseClickInterface>(shared_from_this()));
    else if (!over)
        emulator->releaseActiveButton(this);
}

bool GameElementItem::registerClick(double x, double y) {
    // The element may meanwhile hang under another parent; this item then declines the click.
    if (!element_ || element_->parent().get() != this) return false;
    if (!CustomButton::isVisible(*this) || !CustomButton::boxHolds(myData_, x, y)) return false;
    auto emulator = core::MouseEmulator::REFERENCE.lock();
    // Without an emulator the point is taken as global already.
    rt::Point at = emulator ? emulator->localToGlobal({x, y}) : rt::Point{x, y};
    std::shared_ptr<rt::DisplayObject> target;
    if (auto container = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(element_))
        target = container->hitTestInteractive(at);
    // Where nothing interactive lies under the point, the element itself receives the events.
    if (!target) target = element_;
    auto keep = shared_from_this();  // the tap may end the level and replace this screen
    for (const char* type : {rt::MouseEvent::MOUSE_DOWN, rt::MouseEvent::MOUSE_UP, rt::MouseEvent::CLICK}) {
        rt::MouseEvent event(type);
        event.stageX = at.x;
        event.stageY = at.y;
        // Worked out anew for each event, as the handler of the one before may have moved the
        // target.
        rt::Point local = target->globalToLocal(at);
        event.localX = local.x;
        event.localY = local.y;
        target->dispatchEvent(event);
        // Once a handler has disposed of this item, the remaining events are not sent.
        if (disposed()) break;
    }
    return true;
}

}  // namespace wrenfold::menu
