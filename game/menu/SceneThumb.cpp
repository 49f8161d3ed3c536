#include "menu/SceneThumb.h"

#include <algorithm>

#include "core/ActionManager.h"
#include "core/DataXML.h"
#include "core/GameState.h"
#include "core/MouseEmulator.h"
#include "rt/core/Listen.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/input/MouseEvent.h"

using wrenfold::core::ActionManager;
using wrenfold::core::GameState;

namespace wrenfold::menu {

std::shared_ptr<SceneThumb> SceneThumb::create(int id, bool mirrorMode) {
    auto thumb = std::make_shared<SceneThumb>();
    thumb->myID_ = id;
    thumb->mirrorMode_ = mirrorMode;
    thumb->overlay_ = std::make_shared<rt::Sprite>();
    thumb->emulatedMouse_ = core::MouseEmulator::enabledByConfig();
    if (thumb->emulatedMouse_) rt::listen(*thumb, rt::Event::ENTER_FRAME, thumb.get(), &SceneThumb::checkEmulatedCursor);
    return thumb;
}

void SceneThumb::receiveBitmapData(const std::shared_ptr<rt::BitmapData>& pixels) {
    myBitmapData_ = pixels;
    if (!pixels) return;
    myWidth_ = pixels->width();
    myHeight_ = pixels->height();
    myBitmap1_ = std::make_shared<rt::Bitmap>(pixels, rt::PixelSnapping::Never, true);
    addChild(myBitmap1_);
    if (mirrorMode_) {
        myBitmap2_ = std::make_shared<rt::Bitmap>(pixels, rt::PixelSnapping::Never, true);
        if (pixels->width() > pixels->height()) {
            myBitmap2_->setY(myHeight_);
            myHeight_ *= 2;
        } else {
            myBitmap2_->setX(myWidth_);
            myWidth_ *= 2;
        }
        addChild(myBitmap2_);
    }
    addChild(overlay_);
    locked_ = !(myID_ <= GameState::getNumber("highestSceneReached"));
    if (locked_)
        disable();
    else
        enable();
}

void SceneThumb::constrain(double maxWidth, double maxHeight) {
    maxDisplayWidth_ = maxWidth;
    maxDisplayHeight_ = maxHeight;
    if (myWidth_ <= 0 || myHeight_ <= 0) return;
    double scale = std::min(maxWidth / myWidth_, maxHeight / myHeight_);
    setScaleX(scale);
    setScaleY(scale);
}

void SceneThumb::enable() {
    setButtonMode(true);
    setUseHandCursor(true);
    rt::listen(*this, rt::MouseEvent::CLICK, this, &SceneThumb::mouseClick);
    rt::listen(*this, rt::MouseEvent::ROLL_OVER, this, &SceneThumb::mouseIn);
    rt::listen(*this, rt::MouseEvent::ROLL_OUT, this, &SceneThumb::mouseOut);
    active_ = true;
}

void SceneThumb::stopListening() {
    rt::unlisten(*this, rt::MouseEvent::CLICK, this, &SceneThumb::mouseClick);
    rt::unlisten(*this, rt::MouseEvent::ROLL_OVER, this, &SceneThumb::mouseIn);
    rt::unlisten(*this, rt::MouseEvent::ROLL_OUT, this, &SceneThumb::mouseOut);
}

void SceneThumb::disable() {
    if (active_) {
        setButtonMode(false);
        stopListening();
        active_ = false;
    }
    auto& g = overlay_->graphics();
    g.clear();
    g.beginFill(0x000000, 0.95);
    g.drawRect(0, 0, myWidth_, myHeight_);
    g.endFill();
}

void SceneThumb::mouseClick() {
    auto keep = shared_from_this();  // the actions replace the screen this thumb stands on
    GameState::set("zazazResetScore", true);
    ActionManager::doAction("newGame");
    ActionManager::doAction("setScene," + std::to_string(myID_));
    ActionManager::doAction("setVar,mouseEmulatedMoveAmount,25");
}

void SceneThumb::mouseIn() {
    if (!active_) return;
    mouseIsOver_ = true;
    auto& g = overlay_->graphics();
    g.beginFill(0xFFFFFF, 0.5);
    g.drawRect(0, 0, myWidth_, myHeight_);
    g.endFill();
}

void SceneThumb::mouseOut() {
    mouseIsOver_ = false;
    overlay_->graphics().clear();
}

bool SceneThumb::isVisible(const rt::DisplayObject& object) {
    if (!object.visible() || object.alpha() == 0) return false;
    auto parent = object.parent();
    return parent ? isVisible(*parent) : true;
}

bool SceneThumb::registerClick(double, double) {
    if (locked_ || !isVisible(*this)) return false;
    mouseClick();
    return true;
}

void SceneThumb::checkEmulatedCursor() {
    auto emulator = core::MouseEmulator::engaged();
    if (!emulator || !stage()) return;
    rt::Point cursor = emulator->mousePoint();
    bool inside = getBounds(emulator.get()).contains(cursor.x, cursor.y);
    if (inside && !mouseIsOver_) {
        emulator->setActiveButton(std::dynamic_pointer_cast<EmulatedMouseClickInterface>(shared_from_this()));
        mouseIn();
    } else if (!inside && mouseIsOver_) {
        emulator->releaseActiveButton(this);
        mouseOut();
    }
}

void SceneThumb::dispose() {
    rt::unlisten(*this, rt::Event::ENTER_FRAME, this, &SceneThumb::checkEmulatedCursor);
    stopListening();
}

}  // namespace wrenfold::menu
