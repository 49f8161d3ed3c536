// Plain composites done with pixman straight on a Cairo image surface's pixels: a picture at a
// whole-pixel offset with an opacity, a mask's alpha kept, a clear. Cairo does the same pixman
// composites for these, but sets up a surface, a pattern, a clip and its compositor each time,
// which costs more than the pixels of a small changed rectangle.
#pragma once

#include <cairo.h>
#include <pixman.h>

#include <vector>

#include "CairoPixels.h"

namespace rt::detail {

/// An image surface (ARGB32) that a Cairo context draws on through the clip `clips` (surface
/// pixels, not overlapping), seen by pixman. Each composite gives the pixels Cairo would with the
/// same clip, and tells Cairo which pixels it wrote.
class DirectTarget {
public:
    DirectTarget(cairo_surface_t* surface, const std::vector<IRect>& clips) : surface_(surface), clips_(clips) {}
    ~DirectTarget();
    DirectTarget(const DirectTarget&) = delete;
    DirectTarget& operator=(const DirectTarget&) = delete;

    /// `src` over the surface with its top-left pixel at (x, y), faded by `alpha`, inside the clip and
    /// `limit`: what Cairo's paint_with_alpha of it at that whole-pixel offset gives.
    void over(const BitmapData& src, int x, int y, double alpha, const IRect& limit);
    /// The same for a picture known opaque wherever it is drawn: its pixels are copied.
    void copy(const BitmapData& src, int x, int y, const IRect& limit);
    /// Keeps of the surface what `mask` (at the surface's origin) covers, inside the clip: Cairo's
    /// DEST_IN masking with the picture.
    void keepWhere(const BitmapData& mask);
    /// Clears the surface inside the clip.
    void clear();
    /// The surface's pixels (premultiplied ARGB32 rows, `pitch` pixels apart), for writing inside the
    /// clip by hand; `wrote` then tells Cairo where.
    uint32_t* pixels(ptrdiff_t& pitch);
    void wrote(const IRect& r) { touched(r); }

private:
    pixman_image_t* image();
    void composite(pixman_op_t op, const BitmapData& src, pixman_image_t* mask, int x, int y, const IRect& limit);
    void touched(const IRect& r);
    cairo_surface_t* surface_;
    const std::vector<IRect>& clips_;
    pixman_image_t* image_ = nullptr;
    pixman_image_t* fade_ = nullptr;  // the solid opacity last used, kept for the next paint
    uint32_t fadeShort_ = 0;
};

}  // namespace rt::detail
