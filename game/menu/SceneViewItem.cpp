/*
 * Picks one picture from a shared list by a computed number and scales it into a fixed box.
 * create() reads the box and the number, makes the sprite that holds the picture, and has
 * showImage() fill it. After that checkStates() works the number out again and calls showImage()
 * when it differs from currentID_. showImage() replaces the sprite's child and passes to
 * constrain(), which scales and centres the sprite itself, so a new picture needs a new fit.
 */
#include "menu/SceneViewItem.h"

#include <algorithm>
#include <cmath>

#include "CaptureInterface.h"
#include "core/AssetLibrary.h"
#include "core/Utility.h"
#include "menu/HiddenObjectSceneSelectorItem.h"
#include "rt/core/Log.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"

namespace wrenfold::menu {

namespace {

constexpr const char* kTag = "SceneView";

rt::ListPtr dataArray(const char* name) {
    try {
        return core::AssetLibrary::getDataArray(name);
    } catch (const std::exception& e) {
        rt::logWarning(kTag, std::string("the name ") + name + " holds no list: " + e.what());
        return nullptr;
    }
}

// An unset variable gives no number; two such values count as the same choice.
bool sameId(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

double SceneViewItem::idValue() const {
    // An item without an `id` shows entry 0, the first picture.
    return myData_.hasAttr("id") ? core::Utility::calculateValue(myData_.attr("id")) : 0;
}

void SceneViewItem::create() {
    if (myData_.hasAttr("mode")) mode_ = myData_.attr("mode");
    double v = rt::parseNumber(myData_.attr("width"));
    if (myData_.hasAttr("width") && std::isfinite(v)) myWidth_ = v;
    v = rt::parseNumber(myData_.attr("height"));
    if (myData_.hasAttr("height") && std::isfinite(v)) myHeight_ = v;
    myID_ = idValue();
    // Starting equal to myID_ keeps the first state check from building the same picture again.
    currentID_ = myID_;
    MenuItemBase::create();
    myBitmapSprite_ = std::make_shared<rt::Sprite>();
    addChild(myBitmapSprite_);
    if (mode_ == "originalImage") {
        showImage();
    } else {
        // Other modes look for a picture-giving object in the "scenes" list and draw nothing of it.
        sceneArray_ = dataArray("scenes");
        // NaN fails both comparisons, so the cast below sees only a number inside the list; 2.7
        // would read entry 2.
        if (sceneArray_ && myID_ >= 0 && myID_ < static_cast<double>(sceneArray_->size())) {
            auto entry = (*sceneArray_)[static_cast<size_t>(myID_)].as<rt::Object>();
            if (!std::dynamic_pointer_cast<CaptureInterface>(entry))
                rt::logInfo(kTag, "entry " + rt::numberToString(myID_) + " of the scenes list gives no pictures");
        }
    }
    if (myData_.attr("contrainImageWithinBounds") != "false") constrain();
}

void SceneViewItem::showImage() {
    if (!myBitmapSprite_) return;
    imageArray_ = dataArray("images");
    // The old picture goes before the new number is judged, so a bad number leaves the box empty
    // instead of showing a stale picture.
    myBitmapSprite_->removeChildren();
    myBitmapData_ = nullptr;
    double size = imageArray_ ? static_cast<double>(imageArray_->size()) : 0;
    // The negated range test also catches NaN, and a missing list counts as size 0, which refuses
    // any number. Fractions such as 2.5 are refused, not rounded.
    if (!(currentID_ >= 0 && currentID_ < size) || currentID_ != std::floor(currentID_)) {
        rt::logInfo(kTag, "no picture " + rt::numberToString(currentID_) + " among the " + rt::numberToString(size) +
                              " of the images list; the viewer shows nothing");
        return;
    }
    myBitmapData_ = HiddenObjectSceneSelectorItem::pictureAt(imageArray_, static_cast<int>(currentID_));
    if (!myBitmapData_) {
        rt::logWarning(kTag, "entry " + rt::numberToString(currentID_) + " of the images list is no picture");
        return;
    }
    myBitmapSprite_->addChild(std::make_shared<rt::Bitmap>(myBitmapData_, rt::PixelSnapping::Auto, true));
    if (myData_.attr("contrainImageWithinBounds") != "false") constrain();
}

void SceneViewItem::constrain() {
    if (!myBitmapData_ || myBitmapData_->width() <= 0 || myBitmapData_->height() <= 0) return;
    double w = myBitmapData_->width(), h = myBitmapData_->height();
    // The smaller ratio keeps the whole picture visible. A 2000 by 1000 picture in the 1000 by 650
    // box gives min(0.5, 0.65) = 0.5, so it is drawn 1000 by 500 at x 0, y 75. Small pictures are
    // enlarged the same way.
    double scale = std::min(myWidth_ / w, myHeight_ / h);
    myBitmapSprite_->setScaleX(scale);
    myBitmapSprite_->setScaleY(scale);
    myBitmapSprite_->setX((myWidth_ - w * scale) / 2);
    myBitmapSprite_->setY((myHeight_ - h * scale) / 2);
}

void SceneViewItem::checkStates() {
    if (myData_.attr("skipUpdate") == "true") return;
    double v = idValue();
    if (!sameId(v, currentID_)) {
        // Stored before the picture is looked up, so a number without a picture is logged once and
        // not at each check.
        currentID_ = v;
        showImage();
    }
    MenuItemBase::checkStates();
}

}  // namespace wrenfold::menu
