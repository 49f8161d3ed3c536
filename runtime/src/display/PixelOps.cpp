// Colour transforms and blend modes on premultiplied ARGB pixel buffers.
#include <cmath>

#include "CairoPixels.h"
#include "rt/display/DisplayObject.h"

namespace rt::detail {

// Works on 32-bit premultiplied ARGB pixels: one part recolours a raw buffer in place, the other
// blends a picture onto a Cairo surface. blendOnto() maps most modes to a Cairo operator and
// paints through the context, while Subtract walks the pixels itself. That direct path flushes the
// surface before touching its memory and marks the changed rectangles afterwards, so that Cairo
// and the buffer agree.
IRect roundOut(const Rectangle& r) {
    // Written as negated comparisons so that a NaN size also gives the empty rectangle.
    if (!(r.width > 0) || !(r.height > 0)) return {};
    // Edges are rounded outwards, not the size: x 1.2 with width 2.5 spans 1.2 to 3.7 and gives x
    // 1, width 3.
    double l = std::floor(r.x), t = std::floor(r.y), rr = std::ceil(r.right()), b = std::ceil(r.bottom());
    // The limit keeps both the casts and the later subtractions, at most 2e8, inside an int.
    auto clampI = [](double v) { return static_cast<int>(std::clamp(v, -1e8, 1e8)); };
    return {clampI(l), clampI(t), clampI(rr) - clampI(l), clampI(b) - clampI(t)};
}

void applyColorTransform(uint8_t* pixels, int width, int height, int stride, const ColorTransform& ct) {
    if (ct.isIdentity()) return;
    bool alphaOnly = ct.redMultiplier == 1 && ct.greenMultiplier == 1 && ct.blueMultiplier == 1 &&
                     ct.redOffset == 0 && ct.greenOffset == 0 && ct.blueOffset == 0 && ct.alphaOffset == 0;
    if (alphaOnly) {
        // Premultiplied pixels fade by scaling every channel alike.
        uint32_t k = static_cast<uint32_t>(std::lround(std::clamp(ct.alphaMultiplier, 0.0, 1.0) * 256));
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * stride);
            for (int x = 0; x < width; ++x) {
                uint32_t p = row[x];
                // Two channels are scaled in one multiplication. Each has 16 bits of room and 255
                // * 256 is 65280, so nothing carries into its neighbour. With k at 256 a channel
                // is unchanged; at 128, 255 becomes 127.
                uint32_t rb = ((p & 0x00FF00FF) * k >> 8) & 0x00FF00FF;
                // Alpha and green are shifted down before multiplying, so the product's high bytes
                // already sit in their final places and need no shift back.
                uint32_t ag = (((p >> 8) & 0x00FF00FF) * k) & 0xFF00FF00;
                row[x] = rb | ag;
            }
        }
        return;
    }
    // Multiplies, adds the offset, rounds and then clamps: 200 * 1.5 + 10 is 310 and becomes 255.
    auto chan = [](uint32_t v, double m, double o) {
        return static_cast<uint32_t>(std::clamp(std::lround(v * m + o), 0L, 255L));
    };
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // Multipliers and offsets apply to straight colour, so the pixel is unpremultiplied
            // first and premultiplied again with its new alpha.
            uint32_t s = unpremultiply(row[x]);
            uint32_t a = chan(s >> 24, ct.alphaMultiplier, ct.alphaOffset);
            uint32_t r = chan((s >> 16) & 0xFF, ct.redMultiplier, ct.redOffset);
            uint32_t g = chan((s >> 8) & 0xFF, ct.greenMultiplier, ct.greenOffset);
            uint32_t b = chan(s & 0xFF, ct.blueMultiplier, ct.blueOffset);
            row[x] = premultiply((a << 24) | (r << 16) | (g << 8) | b);
        }
    }
}

namespace {

cairo_operator_t cairoOperator(BlendMode mode) {
    switch (mode) {
        case BlendMode::Add:
            return CAIRO_OPERATOR_ADD;
        case BlendMode::Multiply:
            return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::Screen:
            return CAIRO_OPERATOR_SCREEN;
        case BlendMode::Lighten:
            return CAIRO_OPERATOR_LIGHTEN;
        case BlendMode::Darken:
            return CAIRO_OPERATOR_DARKEN;
        case BlendMode::Difference:
            return CAIRO_OPERATOR_DIFFERENCE;
        case BlendMode::Overlay:
            return CAIRO_OPERATOR_OVERLAY;
        case BlendMode::Erase:
            return CAIRO_OPERATOR_DEST_OUT;
        case BlendMode::Alpha:
            return CAIRO_OPERATOR_DEST_IN;
        // Modes without a case, such as Normal and Layer, paint as plain over.
        default:
            return CAIRO_OPERATOR_OVER;
    }
}

// Subtract: each colour channel of the background loses the (premultiplied) source's, floored at 0;
// the background keeps its alpha.
void subtract(cairo_surface_t* target, const std::vector<IRect>& clips, const BitmapData& src, int x, int y,
              double alpha) {
    // Drawing Cairo still holds back must reach the memory before it is read and changed here.
    cairo_surface_flush(target);
    uint8_t* dst = cairo_image_surface_get_data(target);
    int dstride = cairo_image_surface_get_stride(target);
    // Cutting to both picture and surface keeps the row and column indices below within each
    // buffer, even when x or y is negative.
    IRect area = IRect{x, y, src.width(), src.height()}.intersect(
        {0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)});
    uint32_t k = static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 256));
    // The clips must not overlap, since a pixel in two of them would be reduced twice.
    for (const auto& clip : clips) {
        IRect r = area.intersect(clip);
        for (int yy = r.y; yy < r.y + r.h; ++yy) {
            auto* drow = reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(yy) * dstride);
            auto* srow =
                reinterpret_cast<const uint32_t*>(src.data() + static_cast<ptrdiff_t>(yy - y) * src.stride());
            for (int xx = r.x; xx < r.x + r.w; ++xx) {
                uint32_t s = srow[xx - x], d = drow[xx];
                uint32_t out = d & 0xFF000000;
                for (int shift = 0; shift < 24; shift += 8) {
                    // At alpha 0.5, k is 128 and a source value of 200 takes away 100: a
                    // background of 150 becomes 50, one of 60 becomes 0.
                    int sc = static_cast<int>((((s >> shift) & 0xFF) * k) >> 8);
                    int dc = static_cast<int>((d >> shift) & 0xFF);
                    out |= static_cast<uint32_t>(std::max(0, dc - sc)) << shift;
                }
                drow[xx] = out;
            }
        }
        cairo_surface_mark_dirty_rectangle(target, r.x, r.y, r.w, r.h);
    }
}

}  // namespace

void blendOnto(cairo_t* cr, cairo_surface_t* target, const std::vector<IRect>& clips, const BitmapData& src,
               int x, int y, BlendMode mode, double alpha) {
    if (src.width() == 0 || src.height() == 0 || alpha <= 0) return;
    if (mode == BlendMode::Subtract) {
        // This path bypasses `cr`, so the clip regions are passed along explicitly.
        subtract(target, clips, src, x, y, alpha);
        return;
    }
    auto surface = sourceOf(src);
    cairo_save(cr);
    // x and y are surface pixels, so the caller's transform is dropped until the restore.
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, cairoOperator(mode));
    cairo_set_source_surface(cr, surface.get(), x, y);
    // At a whole-pixel offset, nearest sampling takes each source pixel as it is.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    // Unbounded operators (erase, alpha) only act where the object is.
    cairo_rectangle(cr, x, y, src.width(), src.height());
    // Intersects with the clip already set on `cr`, so painting also stays inside the caller's
    // regions.
    cairo_clip(cr);
    if (alpha >= 1)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

}  // namespace rt::detail
