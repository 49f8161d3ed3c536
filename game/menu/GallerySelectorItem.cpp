/*
 * Cuts a thumbnail out of each listed picture and lays the first ones out in a centred row.
 * Creation reads the sizes, works out the cell height, fills the thumbnail list and then positions
 * it; the order matters, as each step uses the results of the one before. At each state check the
 * thumbnails compare themselves with the game variable, which keeps the highlight in step with the
 * choice.
 */
#include "menu/GallerySelectorItem.h"

#include <cmath>

#include "core/AssetLibrary.h"
#include "core/DataXML.h"
#include "menu/HiddenObjectSceneSelectorItem.h"
#include "menu/ImageSelectorThumb.h"
#include "rt/core/Log.h"
#include "rt/display/BitmapData.h"
#include "rt/util/ImageUtils.h"

namespace wrenfold::menu {

namespace {

constexpr const char* kTag = "Gallery";
// The cut is fitted within this width whatever the item's own width.
constexpr int kThumbWidthBound = 1000;

}  // namespace

void GallerySelectorItem::create() {
    MenuItemBase::create();
    readNumber(myData_, "width", myWidth_);
    readNumber(myData_, "height", myHeight_);
    readNumber(myData_, "hCount", hCount_);
    readNumber(myData_, "vCount", vCount_);
    readNumber(myData_, "hMargin", hMargin_);
    readNumber(myData_, "vMargin", vMargin_);
    // Whole counts of at least 1 keep the divisions below valid: 2.7 becomes 2 and 0 becomes 1.
    // With 1.0 as the first argument, std::max also turns NaN into 1.
    hCount_ = std::max(1.0, std::floor(hCount_));
    vCount_ = std::max(1.0, std::floor(vCount_));
    thumbLayer_ = std::make_shared<rt::Sprite>();
    addChild(thumbLayer_);
    // Gaps at both ends, unlike the level grid.
    availableWidth_ = myWidth_ - hMargin_ * (hCount_ + 1);
    availableHeight_ = myHeight_ - vMargin_ * (vCount_ + 1);
    // With the defaults the width is (1000 - 10 * 8) / 7, about 131, and the height (650 - 10 * 5)
    // / 4 = 150.
    maxSceneWidth_ = availableWidth_ / hCount_;
    maxSceneHeight_ = availableHeight_ / vCount_;
    try {
        imageArray_ = core::AssetLibrary::getDataArray("images");
    } catch (const std::exception& e) {
        rt::logWarning(kTag, std::string("the name images holds no list: ") + e.what());
    }
    totalScenes_ = imageArray_ ? static_cast<int>(imageArray_->size()) : 0;
    if (totalScenes_ == 0) rt::logInfo(kTag, "no pictures in the images list; the gallery is empty");
    fillSceneThumbArray();
    positionThumbs();
}

rt::Rectangle GallerySelectorItem::thumbArea(int i, const rt::BitmapData& picture) const {
    // The imageSet elements are matched to pictures by position, so their order must follow that
    // of the images list.
    auto sets = core::DataXML::root().children("imageSet");
    rt::XmlNode area = static_cast<size_t>(i) < sets.size() ? sets[static_cast<size_t>(i)].child("thumbArea")
                                                            : rt::XmlNode();
    if (!area) return picture.rect();
    rt::Rectangle r{rt::parseNumber(area.attr("x")), rt::parseNumber(area.attr("y")),
                    rt::parseNumber(area.attr("width")), rt::parseNumber(area.attr("height"))};
    // The negated comparison also rejects a NaN width or height, which a plain "less than 1" test
    // would let through.
    if (!(r.width >= 1 && r.height >= 1) || !std::isfinite(r.x) || !std::isfinite(r.y)) {
        rt::logWarning(kTag, "the thumbArea of picture " + std::to_string(i) + " has no size; no thumbnail");
        return {};
    }
    return r;
}

void GallerySelectorItem::fillSceneThumbArray() {
    for (int i = 0; i < totalScenes_; ++i) {
        std::shared_ptr<ImageSelectorThumb> thumb;
        auto picture = HiddenObjectSceneSelectorItem::pictureAt(imageArray_, i);
        rt::Rectangle area = picture ? thumbArea(i, *picture) : rt::Rectangle{};
        std::shared_ptr<rt::BitmapData> pixels;
        if (area.width >= 1 && area.height >= 1) {
            if (auto cut = rt::ImageUtils::cut(*picture, area, 0xFFFFFFFF))
                pixels = rt::ImageUtils::resize(*cut, kThumbWidthBound, static_cast<int>(maxSceneHeight_),
                                                rt::ResizeStyle::ConstrainProportions);
        } else if (!picture) {
            // Reported only for a missing picture; an area without size has already been logged by
            // thumbArea.
            rt::logWarning(kTag, "entry " + std::to_string(i) + " of the images list is no picture");
        }
        if (pixels) {
            thumb = ImageSelectorThumb::create(pixels, "galleryScene", std::to_string(i));
            // Must be set before the first update, which may select the thumb and write this
            // number to selectedImageId.
            thumb->sceneId = i;
        }
        // A null is stored too, so that the index stays equal to the picture number.
        sceneThumbArray_.push_back(thumb);
    }
}

void GallerySelectorItem::positionThumbs() {
    double cursor = hMargin_;
    int columns = static_cast<int>(hCount_);
    // Only one row is placed: vCount affects the height of the thumbnails, not the number of rows,
    // and those past hCount are never added to the layer.
    for (int c = 0; c < columns && c < totalScenes_; ++c) {
        const auto& thumb = sceneThumbArray_[static_cast<size_t>(c)];
        // A missing thumbnail uses up a column but leaves no gap, since the cursor does not move.
        if (!thumb) continue;
        thumb->setX(cursor);
        thumb->setY(vMargin_);
        thumbLayer_->addChild(thumb);
        cursor += thumb->width() + hMargin_;
    }
    // The cursor now includes the right margin, so it is the width of the whole row. Two thumbs
    // 100 wide with margins of 10 give 230, and in a width of 1000 the layer moves to 385. A wider
    // row stays at 0 without a background.
    if (cursor < myWidth_) {
        if (myData_.hasAttr("backgroundColor")) {
            thumbLayer_->graphics().beginFill(parseColor(myData_.attr("backgroundColor")), 1);
            thumbLayer_->graphics().drawRect(0, 0, cursor, myHeight_);
            thumbLayer_->graphics().endFill();
        }
        thumbLayer_->setX((myWidth_ - cursor) / 2);
    }
}

void GallerySelectorItem::checkStates() {
    for (const auto& thumb : sceneThumbArray_)
        if (thumb) {
            thumb->update();
            if (emulatedMouse_) thumb->checkEmulatedCursor();
        }
    MenuItemBase::checkStates();
}

}  // namespace wrenfold::menu
