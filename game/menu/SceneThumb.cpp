/*
 * Builds one level cell out of a picture, an optional second copy and an overlay, and takes clicks
 * from the real pointer or an emulated cursor. The calls go in order: create, then
 * receiveBitmapData, which sets the size and decides on the lock, then constrain, which needs that
 * size. The overlay carries both the padlock and the hover highlight, so clearing one clears the
 * other. Real pointer events arrive through the listeners enable adds, while the emulated cursor
 * is polled every frame.
 */
#include "menu/SceneThumb.h"

#include <algorithm>
#include <cmath>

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
    // Without pixels the thumb keeps its defaults: locked, without size and without pointer
    // listeners.
    if (!pixels) return;
    myWidth_ = pixels->width();
    myHeight_ = pixels->height();
    myBitmap1_ = std::make_shared<rt::Bitmap>(pixels, rt::PixelSnapping::Never, true);
    addChild(myBitmap1_);
    if (mirrorMode_) {
        myBitmap2_ = std::make_shared<rt::Bitmap>(pixels, rt::PixelSnapping::Never, true);
        // The copy goes along the short side: 200 by 100 pixels get it below, at y 100, and 100 by
        // 200 get it to the right, at x 100, both making 200 by 200. A square picture gets it to
        // the right.
        if (pixels->width() > pixels->height()) {
            myBitmap2_->setY(myHeight_);
            myHeight_ *= 2;
        } else {
            myBitmap2_->setX(myWidth_);
            myWidth_ *= 2;
        }
        addChild(myBitmap2_);
    }
    // Added last so that the shade and highlight lie over the pictures.
    addChild(overlay_);
    // Written as a negated comparison so that a NaN progress value locks the thumb. With
    // highestSceneReached at 3, level 3 is open and level 4 locked.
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
    // The smaller ratio keeps the proportions: 200 by 100 in a box of 134.29 by 155 is scaled by
    // about 0.67, to 134.29 by 67. Small pictures are enlarged the same way.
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
    drawLock();
}

void SceneThumb::drawLock() {
    // The scene stays recognisable under the shade, and a padlock says why it does not open.
    auto& g = overlay_->graphics();
    // Cleared first, as a second half-transparent shade on top of the first would look darker.
    g.clear();
    g.beginFill(0x000000, kLockedShade);
    g.drawRect(0, 0, myWidth_, myHeight_);
    g.endFill();
    // For a thumb of 100 by 100 the size is 40: the body is 40 by 32 with its top at y 42, and the
    // shackle has radius 12 and peaks at y 24.
    double size = std::min(myWidth_, myHeight_) * 0.4;
    if (size <= 0) return;
    double cx = myWidth_ / 2, bodyW = size, bodyH = size * 0.8;
    double bodyTop = myHeight_ / 2 - bodyH / 2 + size * 0.2;
    double r = bodyW * 0.3;  // the shackle's radius
    // The shackle: two legs joined by a half round, a thick line above the body.
    g.lineStyle(size * 0.13, 0xD9DCE3, 1);
    // The legs reach 2 units into the body, which is drawn later and covers their ends.
    g.moveTo(cx - r, bodyTop + 2);
    g.lineTo(cx - r, bodyTop - r * 0.5);
    g.curveTo(cx - r, bodyTop - r * 1.5, cx, bodyTop - r * 1.5);
    g.curveTo(cx + r, bodyTop - r * 1.5, cx + r, bodyTop - r * 0.5);
    g.lineTo(cx + r, bodyTop + 2);
    // The body, gold with a dark rim, and its keyhole.
    g.lineStyle(std::max(1.0, size * 0.04), 0x5A3D10, 1);
    g.beginFill(0xE8B84A, 1);
    g.drawRoundRect(cx - bodyW / 2, bodyTop, bodyW, bodyH, size * 0.18);
    g.endFill();
    g.lineStyle(std::nan(""));
    g.beginFill(0x3A2410, 1);
    g.drawCircle(cx, bodyTop + bodyH * 0.42, size * 0.09);
    g.drawRect(cx - size * 0.035, bodyTop + bodyH * 0.42, size * 0.07, bodyH * 0.32);
    g.endFill();
}

// Does not test the lock itself: a locked thumb has no click listener, and registerClick refuses
// before it gets here.
void SceneThumb::mouseClick() {
    auto keep = shared_from_this();  // the actions replace the screen this thumb stands on
    GameState::set("zazazResetScore", true);
    ActionManager::doAction("newGame");
    ActionManager::doAction("setScene," + std::to_string(myID_));
    ActionManager::doAction("setVar,mouseEmulatedMoveAmount,25");
}

void SceneThumb::mouseIn() {
    // Needed because checkEmulatedCursor calls this for locked thumbs too. Returning before
    // mouseIsOver_ is set also keeps that method from calling mouseOut, which would wipe the
    // padlock.
    if (!active_) return;
    mouseIsOver_ = true;
    if (onPointerOver_) onPointerOver_(myID_);
    auto& g = overlay_->graphics();
    g.beginFill(0xFFFFFF, 0.5);
    g.drawRect(0, 0, myWidth_, myHeight_);
    g.endFill();
}

void SceneThumb::mouseOut() {
    mouseIsOver_ = false;
    overlay_->graphics().clear();
}

// Climbs to the topmost container; an object without a parent counts as visible if it is so
// itself, even off the stage.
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
    // The bounds are taken in the emulator's own coordinates, to be compared with its cursor
    // point.
    bool inside = getBounds(emulator.get()).contains(cursor.x, cursor.y);
    if (inside && !mouseIsOver_) {
        emulator->setActiveButton(std::dynamic_pointer_cast<EmulatedMouseClickInterface>(shared_from_this()));
        mouseIn();
    } else if (!inside && mouseIsOver_) {
        emulator->releaseActiveButton(this);
        mouseOut();
    }
}

// Takes off the frame listener from create and the pointer listeners from enable; the pictures and
// the overlay stay in place.
void SceneThumb::dispose() {
    rt::unlisten(*this, rt::Event::ENTER_FRAME, this, &SceneThumb::checkEmulatedCursor);
    stopListening();
}

}  // namespace wrenfold::menu
