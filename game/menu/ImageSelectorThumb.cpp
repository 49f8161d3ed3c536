/*
 * Shows a picture under a dark cover and writes a value into a game variable when chosen. The
 * variable is the shared state between thumbs: choosing one changes it, and the others notice in
 * their next update and darken again. A real mouse arrives through listeners, the emulated cursor
 * through checkEmulatedCursor and registerClick, and both end in the same hover and select
 * methods. The owner must call update and checkEmulatedCursor regularly.
 */
#include "menu/ImageSelectorThumb.h"

#include <algorithm>

#include "core/GameState.h"
#include "core/MouseEmulator.h"
#include "menu/CustomButton.h"
#include "menu/MenuItemBase.h"
#include "rt/core/Listen.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Shape.h"
#include "rt/input/MouseEvent.h"

using wrenfold::core::GameState;

namespace wrenfold::menu {

namespace {

constexpr double kCoverAlpha = 0.8;

}  // namespace

std::shared_ptr<ImageSelectorThumb> ImageSelectorThumb::create(std::shared_ptr<rt::BitmapData> pixels,
                                                               std::string varName, std::string value) {
    auto thumb = std::make_shared<ImageSelectorThumb>();
    thumb->varName_ = std::move(varName);
    thumb->value_ = std::move(value);
    thumb->myBitmapData_ = pixels;
    thumb->setButtonMode(true);
    thumb->setUseHandCursor(true);
    thumb->picture_ = std::make_shared<rt::Bitmap>(pixels, rt::PixelSnapping::Auto, true);
    thumb->addChild(thumb->picture_);
    rt::listen(*thumb, rt::MouseEvent::CLICK, thumb.get(), &ImageSelectorThumb::selectItem);
    rt::listen(*thumb, rt::MouseEvent::ROLL_OVER, thumb.get(), &ImageSelectorThumb::mouseOver);
    rt::listen(*thumb, rt::MouseEvent::ROLL_OUT, thumb.get(), &ImageSelectorThumb::mouseOut);
    // The black cover has the picture's size and is added after it, so it lies on top; its alpha
    // alone switches between dimmed and clear. Without pixels it stays empty.
    thumb->cover_ = std::make_shared<rt::Shape>();
    if (pixels) {
        thumb->cover_->graphics().beginFill(0x000000, 1);
        thumb->cover_->graphics().drawRect(0, 0, pixels->width(), pixels->height());
        thumb->cover_->graphics().endFill();
    }
    thumb->addChild(thumb->cover_);
    thumb->offState();
    return thumb;
}

void ImageSelectorThumb::onState() { cover_->setAlpha(0); }

void ImageSelectorThumb::offState() { cover_->setAlpha(kCoverAlpha); }

void ImageSelectorThumb::mouseOver() { onState(); }

void ImageSelectorThumb::mouseOut() {
    // A selected thumb stays bright when the pointer leaves; update darkens it once the variable
    // changes.
    if (!selected_) offState();
}

void ImageSelectorThumb::selectItem() {
    if (disabled) return;
    onState();
    GameState::set(varName_, value_);
    GameState::set("selectedImageId", sceneId);
    selected_ = true;
}

void ImageSelectorThumb::update() {
    bool matches = MenuItemBase::varEquals(GameState::get(varName_), value_);
    // Also catches a value set elsewhere, such as a choice made before the menu was built. Going
    // through selectItem keeps selectedImageId in step.
    if (!selected_ && matches) {
        selectItem();
    } else if (selected_ && !matches) {
        selected_ = false;
        offState();
        setFilters({});
    }
}

void ImageSelectorThumb::checkEmulatedCursor() {
    auto emulator = core::MouseEmulator::engaged();
    // The bounds are measured in the emulator's coordinates, which takes a thumb that is on the
    // stage.
    if (!emulator || !stage()) return;
    rt::Point cursor = emulator->mousePoint();
    bool inside = CustomButton::isVisible(*this) && getBounds(emulator.get()).contains(cursor.x, cursor.y);
    // cursorOver_ limits the work to the moments of entering and leaving, so the active button is
    // not claimed anew at each check.
    if (inside && !cursorOver_) {
        cursorOver_ = true;
        emulator->setActiveButton(std::dynamic_pointer_cast<EmulatedMouseClickInterface>(shared_from_this()));
        mouseOver();
    } else if (!inside && cursorOver_) {
        cursorOver_ = false;
        emulator->releaseActiveButton(this);
        mouseOut();
    }
}

// The point is ignored: the thumb became the active button because the cursor was inside it.
bool ImageSelectorThumb::registerClick(double, double) {
    if (disabled || !CustomButton::isVisible(*this)) return false;
    selectItem();
    return true;
}

void ImageSelectorThumb::constrain(double maxWidth, double maxHeight) {
    if (!myBitmapData_ || myBitmapData_->width() <= 0 || myBitmapData_->height() <= 0) return;
    // Measured from the bitmap, not from the current size, so repeated calls do not add up. A 200
    // by 100 picture in a 100 by 100 box gets 0.5.
    double scale = std::min(maxWidth / myBitmapData_->width(), maxHeight / myBitmapData_->height());
    setScaleX(scale);
    setScaleY(scale);
}

void ImageSelectorThumb::disable() {
    rt::unlisten(*this, rt::MouseEvent::CLICK, this, &ImageSelectorThumb::selectItem);
    if (picture_ && picture_->parent().get() == this) removeChild(picture_);
    // The flag is needed besides removing the listener, because update and registerClick call
    // selectItem directly.
    disabled = true;
}

}  // namespace wrenfold::menu
