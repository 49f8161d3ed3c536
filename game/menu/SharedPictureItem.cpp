/*
 * Cuts and resizes a library picture to a button's box and adds the result as a child of the
 * button. create() sets up the base button first, then reads the style, fetches the picture and
 * checks the box; a failure on the way returns early and leaves a button without a picture. The
 * framing itself is in the static frame(), which depends only on its arguments. It works out the
 * candidate regions, then lets the style number and the picture's proportion choose between them.
 */
#include "menu/SharedPictureItem.h"

#include <cmath>

#include "core/AssetLibrary.h"
#include "core/GameState.h"
#include "rt/core/Log.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/util/ImageUtils.h"

namespace wrenfold::menu {

namespace {

constexpr const char* kTag = "SharedPicture";

using rt::ImageUtils;
using rt::ResizeStyle;

/// The region on a transparent canvas of its size, then resized to the box.
std::shared_ptr<rt::BitmapData> region(const rt::BitmapData& picture, int width, int height, ResizeStyle style,
                                       const rt::Rectangle& rect) {
    // The cut keeps the region's own size; only the resize brings it to the box.
    auto cut = ImageUtils::cut(picture, rect, 0);
    return cut ? ImageUtils::resize(*cut, width, height, style) : nullptr;
}

/// The picture resized with `style` on a box-sized background of `argb`.
std::shared_ptr<rt::BitmapData> onBackground(const rt::BitmapData& picture, int width, int height,
                                             uint32_t argb) {
    auto fitted = ImageUtils::resize(picture, width, height, ResizeStyle::Center);
    if (!fitted) return nullptr;
    auto out = std::make_shared<rt::BitmapData>(width, height, true, argb);
    out->draw(*fitted);
    return out;
}

}  // namespace

// `height` and the picture's height must not be zero, as both are divisors; create() checks this
// before it calls. The three out pointers may be null.
std::shared_ptr<rt::BitmapData> SharedPictureItem::frame(const rt::BitmapData& picture, int width, int height,
                                                         double style, rt::Rectangle* rect1,
                                                         rt::Rectangle* rect2, bool* alternate) {
    double w = picture.width(), h = picture.height();
    double box = static_cast<double>(width) / height, proportion = w / h;
    // The band leaves room for rounding around 4:3: 800 by 600 gives 1.333 and is inside, 1280 by
    // 1024 gives 1.25 and is not.
    bool alt = proportion > 1.31 && proportion < 1.35;
    rt::Rectangle first, second;
    // Both regions have the box's proportion, so stretching them does not distort. A box wider
    // than the picture keeps the full width: 1000 by 1000 for a 200 by 100 box gives the top and
    // bottom 1000 by 500. Otherwise the full height is kept: 2000 by 1000 for a square box gives
    // the left and right 1000 by 1000.
    if (box > proportion) {
        first = {0, 0, w, w / box};
        second = {0, h - w / box, w, w / box};
    } else {
        first = {0, 0, h * box, h};
        second = {w - h * box, 0, h * box, h};
    }
    // Filled for any style, even one that uses neither region or frames nothing.
    if (rect1) *rect1 = first;
    if (rect2) *rect2 = second;
    if (alternate) *alternate = alt;
    // The alternate framing shows a window of four fifths of each side: for 800 by 600 it is 640
    // by 480, centred at 80, 60. The styles differ in which edge the window touches.
    double rw = std::floor(w * 0.8), rh = std::floor(h * 0.8);
    double midX = (w - rw) / 2, midY = (h - rh) / 2;
    auto stretched = [&](const rt::Rectangle& r) { return region(picture, width, height, ResizeStyle::Stretch, r); };
    // The style is compared exactly, so 2.5 or NaN matches no case and falls through to null.
    if (style == 0)
        return alt ? ImageUtils::resize(picture, width, height, ResizeStyle::Stretch)
                   : onBackground(picture, width, height, 0xFFFFFFFF);
    if (style == 1) return alt ? stretched({midX, midY, rw, rh}) : onBackground(picture, width, height, 0xFF000000);
    if (style == 2)
        return alt ? stretched({midX, 0, rw, rh}) : ImageUtils::resize(picture, width, height, ResizeStyle::Stretch);
    if (style == 3) return alt ? stretched({midX, h - rh, rw, rh}) : stretched(first);
    if (style == 4)
        return alt ? stretched({0, midY, rw, rh}) : ImageUtils::resize(picture, width, height, ResizeStyle::Crop);
    if (style == 5) return alt ? stretched({w - rw, midY, rw, rh}) : stretched(second);
    return nullptr;
}

void SharedPictureItem::create() {
    CustomButton::create();
    cropStyle_ = core::GameState::getNumber("sharedPictureCropStyle");
    std::string source = myData_.attr("source");
    std::shared_ptr<rt::BitmapData> picture;
    try {
        picture = core::AssetLibrary::getBitmap(source);
    } catch (const std::exception& e) {
        rt::logWarning(kTag, "asset " + source + " is not a picture: " + e.what());
    }
    if (!picture) {
        rt::logInfo(kTag, "no picture " + source + "; the button shows without one");
        return;
    }
    availableWidth_ = rt::parseNumber(myData_.attr("width"));
    availableHeight_ = rt::parseNumber(myData_.attr("height"));
    // Written as a negation so that NaN, from a missing or unreadable size, is refused too. At
    // least 1 also means the casts to int below cannot give 0; 120.7 becomes 120.
    if (!(availableWidth_ >= 1 && availableHeight_ >= 1) || picture->width() <= 0 || picture->height() <= 0) {
        rt::logWarning(kTag, "the box of " + source + " needs a width and a height of a pixel or more; no picture");
        return;
    }
    framed_ = frame(*picture, static_cast<int>(availableWidth_), static_cast<int>(availableHeight_), cropStyle_,
                    &rect1_, &rect2_, &useAlternateFraming_);
    if (!framed_) return;  // a style outside 0..5 (also an unset one) frames nothing
    auto shown = std::make_shared<rt::Bitmap>(framed_, rt::PixelSnapping::Auto, true);
    shown->setX(xOffset_);
    shown->setY(yOffset_);
    addChild(shown);
}

}  // namespace wrenfold::menu
