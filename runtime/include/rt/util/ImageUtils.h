// Picture resizing in the styles constrain proportions, centre, crop and stretch, and region copies.
#pragma once

#include <memory>

#include "rt/display/BitmapData.h"
#include "rt/display/Geometry.h"

namespace rt {

enum class ResizeStyle {
    ConstrainProportions,  // one scale (the smaller), the result as large as the scaled picture
    Center,                // one scale (the smaller), the result exactly the target, transparent around
    Crop,                  // one scale (the larger), the result exactly the target, the overflow cut evenly
    Stretch,               // each axis to the target
};

/// Makes new pictures; the source is never changed.
///   auto fitted = rt::ImageUtils::resize(*picture, 120, 80, rt::ResizeStyle::Center);
class ImageUtils {
public:
    /// A resized copy, or null (with a log line) for an empty source or target.
    static BitmapDataPtr resize(const BitmapData& source, int width, int height, ResizeStyle style,
                                bool smoothing = true);
    /// Where the scaled picture lands inside the result of `resize` (may overhang for Crop).
    static Rectangle placement(double sourceWidth, double sourceHeight, int width, int height,
                               ResizeStyle style);
    /// The size of the result of `resize`.
    static void resultSize(double sourceWidth, double sourceHeight, int width, int height, ResizeStyle style,
                           int& outWidth, int& outHeight);
    /// A copy of a region (cut to the source, whole pixels); null when nothing of it lies inside.
    static BitmapDataPtr crop(const BitmapData& source, const Rectangle& region);
    /// The region's pixels on a canvas of the region's size (whole pixels) filled with `background`
    /// first, so that parts outside the source keep it; null for a region under one pixel.
    static BitmapDataPtr cut(const BitmapData& source, const Rectangle& region, uint32_t background);
    /// Copies a region of one picture into another at a point, replacing what was there.
    static void copyRegion(const BitmapData& source, const Rectangle& region, BitmapData& target, Point at);
};

}  // namespace rt
