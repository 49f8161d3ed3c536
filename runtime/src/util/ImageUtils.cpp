// Resizing by style on BitmapData's own drawing, so scaling and smoothing match the renderer.
#include "rt/util/ImageUtils.h"

#include <algorithm>
#include <cmath>

#include "rt/core/Log.h"

namespace rt {
namespace {

// Larger pictures than this are refused rather than allocated.
constexpr int kMaxSide = 8192;

}  // namespace

// Width and height must be at least 1, or the clamps get an upper bound below their lower one.
// Styles other than ConstrainProportions keep the full box; that one shrinks it: 400x200 into
// 100x100 gives s = min(0.25, 0.5) = 0.25, so 100x50.
void ImageUtils::resultSize(double sw, double sh, int width, int height, ResizeStyle style, int& outWidth,
                            int& outHeight) {
    outWidth = width;
    outHeight = height;
    if (style == ResizeStyle::ConstrainProportions && sw > 0 && sh > 0) {
        double s = std::min(width / sw, height / sh);
        // A very thin picture would round to nothing: 1000x1 into 100x100 gives a height of 0.1,
        // which the clamp raises to 1.
        outWidth = std::clamp(static_cast<int>(std::lround(sw * s)), 1, width);
        outHeight = std::clamp(static_cast<int>(std::lround(sh * s)), 1, height);
    }
}

// Where the whole scaled source lands in the output's coordinates; an empty source has no scale
// and gives an empty rectangle.
Rectangle ImageUtils::placement(double sw, double sh, int width, int height, ResizeStyle style) {
    if (sw <= 0 || sh <= 0) return {};
    switch (style) {
        case ResizeStyle::Stretch:
            return {0, 0, static_cast<double>(width), static_cast<double>(height)};
        case ResizeStyle::ConstrainProportions: {
            int w = 0, h = 0;
            resultSize(sw, sh, width, height, style, w, h);
            return {0, 0, static_cast<double>(w), static_cast<double>(h)};
        }
        case ResizeStyle::Center:
        case ResizeStyle::Crop: {
            // Center takes the smaller scale and leaves margins, Crop the larger and overhangs.
            // For 400x200 into 100x100, Center gives 100x50 at (0, 25) and Crop 200x100 at (-50,
            // 0), whose sides fall outside the output.
            double s = style == ResizeStyle::Center ? std::min(width / sw, height / sh)
                                                    : std::max(width / sw, height / sh);
            double w = sw * s, h = sh * s;
            return {(width - w) / 2, (height - h) / 2, w, h};
        }
    }
    return {};
}

// Returns null after a log line when either size is empty or the wanted one exceeds kMaxSide.
BitmapDataPtr ImageUtils::resize(const BitmapData& source, int width, int height, ResizeStyle style,
                                 bool smoothing) {
    if (source.width() <= 0 || source.height() <= 0 || width <= 0 || height <= 0 || width > kMaxSide ||
        height > kMaxSide) {
        logWarning("images", "cannot resize a " + std::to_string(source.width()) + "x" +
                                 std::to_string(source.height()) + " picture to " + std::to_string(width) +
                                 "x" + std::to_string(height));
        return nullptr;
    }
    int w = 0, h = 0;
    resultSize(source.width(), source.height(), width, height, style, w, h);
    Rectangle at = placement(source.width(), source.height(), width, height, style);
    // Starts fully transparent, so Center's margins stay clear.
    auto out = std::make_shared<BitmapData>(w, h, true, 0x00000000);
    Matrix m{at.width / source.width(), 0, 0, at.height / source.height(), at.x, at.y};
    // Scales to the rounded size, so the picture fills the output exactly: 300x200 into 100x100
    // becomes 100x67, with a vertical scale of 0.335 rather than 0.333.
    if (style == ResizeStyle::ConstrainProportions)
        m = Matrix::scaling(static_cast<double>(w) / source.width(),
                            static_cast<double>(h) / source.height());
    out->draw(source, m, nullptr, nullptr, nullptr, smoothing);
    return out;
}

// Unlike crop, the result keeps the region's rounded size even where it reaches past the source;
// those parts show the background.
BitmapDataPtr ImageUtils::cut(const BitmapData& source, const Rectangle& region, uint32_t background) {
    long w = std::lround(region.width), h = std::lround(region.height);
    // Tested after rounding: a width of 0.4 becomes 0 and is refused, 0.5 becomes 1.
    if (!(w >= 1 && h >= 1) || w > kMaxSide || h > kMaxSide) {
        logWarning("images", "cannot cut a region of " + std::to_string(region.width) + "x" +
                                 std::to_string(region.height));
        return nullptr;
    }
    auto out = std::make_shared<BitmapData>(static_cast<int>(w), static_cast<int>(h), true, background);
    out->draw(source, Matrix::translation(-region.x, -region.y));
    return out;
}

// Works on whole pixels and trims to the source: {-5, 0, 20, 10} on a 100x100 picture gives 15x10.
// A region wholly outside returns null without a log line.
BitmapDataPtr ImageUtils::crop(const BitmapData& source, const Rectangle& region) {
    Rectangle r{std::floor(region.x), std::floor(region.y), std::round(region.width),
                std::round(region.height)};
    r = r.intersection(source.rect());
    if (r.isEmpty()) return nullptr;
    auto out = std::make_shared<BitmapData>(static_cast<int>(r.width), static_cast<int>(r.height),
                                            source.transparent(), 0x00000000);
    out->copyPixels(source, r, {0, 0});
    return out;
}

void ImageUtils::copyRegion(const BitmapData& source, const Rectangle& region, BitmapData& target, Point at) {
    target.copyPixels(source, region, at);
}

}  // namespace rt
