// Cairo views of BitmapData pixels (no copies) and small helpers shared by the drawing code.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "rt/display/BitmapData.h"

namespace rt::detail {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

/// A surface for drawing into the picture's own pixels (taken for its own first when a clone shares
/// them); the picture must outlive it. Writers call `cairo_surface_flush` before reading and
/// `BitmapData::touch` after drawing.
inline SurfacePtr surfaceOf(BitmapData& bd) {
    return SurfacePtr(cairo_image_surface_create_for_data(bd.data(), CAIRO_FORMAT_ARGB32, bd.width(),
                                                          bd.height(), bd.stride()));
}

/// A surface for reading the picture: opaque pictures say so, which lets Cairo copy instead of blend.
inline SurfacePtr sourceOf(const BitmapData& bd) {
    return SurfacePtr(cairo_image_surface_create_for_data(const_cast<uint8_t*>(bd.data()),
                                                          bd.transparent() ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                                          bd.width(), bd.height(), bd.stride()));
}

inline cairo_matrix_t toCairo(const Matrix& m) {
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return c;
}

/// Premultiplied pixel <-> straight ARGB.
inline uint32_t unpremultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 0) return 0;
    if (a == 255) return p;
    auto ch = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
    return (a << 24) | (ch((p >> 16) & 0xFF) << 16) | (ch((p >> 8) & 0xFF) << 8) | ch(p & 0xFF);
}
inline uint32_t premultiply(uint32_t argb) {
    uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    auto ch = [a](uint32_t v) { return (v * a + 127) / 255; };
    return (a << 24) | (ch((argb >> 16) & 0xFF) << 16) | (ch((argb >> 8) & 0xFF) << 8) | ch(argb & 0xFF);
}

/// Applies a colour transform to premultiplied pixels in place.
void applyColorTransform(uint8_t* pixels, int width, int height, int stride, const ColorTransform& ct);

}  // namespace rt::detail

namespace rt {
enum class BlendMode;
}

namespace rt::detail {

/// Whole-pixel rectangle in a surface's coordinates.
struct IRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    IRect intersect(const IRect& o) const {
        int l = std::max(x, o.x), t = std::max(y, o.y);
        int r = std::min(x + w, o.x + o.w), b = std::min(y + h, o.y + o.h);
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    /// The smallest rectangle holding both; an empty one adds nothing.
    IRect unite(const IRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        int l = std::min(x, o.x), t = std::min(y, o.y);
        int r = std::max(x + w, o.x + o.w), b = std::max(y + h, o.y + o.h);
        return {l, t, r - l, b - t};
    }
    bool operator==(const IRect&) const = default;
};
/// The smallest whole-pixel rectangle covering r.
IRect roundOut(const Rectangle& r);

/// Composites `src` (premultiplied) at (x, y) of `target` with a blend mode and an extra alpha.
/// `cr` draws on target with the clip already set; `clips` are the same clip as rectangles (the
/// modes that Cairo lacks are done by hand within them).
void blendOnto(cairo_t* cr, cairo_surface_t* target, const std::vector<IRect>& clips, const BitmapData& src,
               int x, int y, BlendMode mode, double alpha);

}  // namespace rt::detail
