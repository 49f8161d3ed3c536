// Projecting a picture onto a surface through a plane-to-plane homography (3D-turned objects).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "CairoPixels.h"

namespace rt::detail {

/// A picture's columns laid out as rows, kept by the caller while the picture holds still: a turn
/// about the y axis reads each device column down one place across the picture, which in this copy
/// is one row, blended as the rows of a turn about the x axis are. Made again when the picture's
/// pixels, size or revision differ from those it was made from.
struct TransposedPicture {
    const uint8_t* of = nullptr;
    uint64_t revision = 0;
    int width = 0, height = 0, stride = 0;
    std::vector<uint32_t> pixels;  // `height` rows of the picture's height, picture column c in row c
};

/// Composites `pic` (premultiplied) over `surface` through the homography `h` (row-major 3x3,
/// picture pixels -> device pixels), sampled bilinearly at pixel centres, inside `clips` (surface
/// pixels). The surface's top-left pixel sits at device point (ox, oy). Nothing is drawn when a
/// corner of the picture reaches behind the eye.
/// With `transposed` (and AVX2), the columns of a turn about the y axis are blended as rows of the
/// transposed problem (pixman's 7-bit weights and rounding, as the rows of a turn about the x axis),
/// through that copy of the picture; without, by the double-precision loop with 8-bit weights.
void warpOnto(cairo_surface_t* surface, int ox, int oy, const std::vector<IRect>& clips,
              const BitmapData& pic, const double h[9], TransposedPicture* transposed = nullptr);

/// One device row of a turn about the x axis: pixel i of `dest` (i < n) gets the picture sampled
/// bilinearly where the scale (x' = unitX x + offsetX, y' = offsetY; 16.16 fixed point) takes the
/// centre of pixel srcX + i, composited over what is there; nothing outside the picture. The same
/// pixels as pixman's bilinear OVER through that transform (7-bit weights, its rounding), without
/// its set-up for each call. `unitX` must be positive.
void overScaledRow(const BitmapData& pic, uint32_t* dest, int n, int srcX, int32_t unitX, int32_t offsetX,
                   int32_t offsetY);

/// Whether the loops that do eight pixels at a time may be used (they are, where the processor has
/// AVX2); the narrower ones give the same pixels. Tests compare the two; not for use while drawing.
void useWideLoops(bool on);

}  // namespace rt::detail
