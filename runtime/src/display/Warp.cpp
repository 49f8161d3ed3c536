// Projecting a picture through a homography, bilinear and composited over what is there.
#include "Warp.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace rt::detail {

namespace {

// Two premultiplied pixels mixed by f/256 of the second, two channels at a time in 16-bit lanes.
inline uint32_t lerpPixel(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t g = 256 - f;
    uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

// A premultiplied pixel over another: src + dst * (255 - src alpha) / 255, rounded.
inline uint32_t overPixel(uint32_t src, uint32_t dst) {
    uint32_t k = 255 - (src >> 24);
    uint32_t rb = (dst & 0x00FF00FFu) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((dst >> 8) & 0x00FF00FFu) * k + 0x00800080u;
    ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    return src + (rb | (ag << 8));
}

// The surface columns [lo, hi) of a row where a + b * (x + 0.5) lies in [from, to): those whose
// picture point can be inside the picture, a column wider either side.
void spanWithin(double a, double b, double from, double to, int& lo, int& hi) {
    if (b == 0) {
        if (!(a >= from && a < to)) hi = lo;
        return;
    }
    double x0 = (from - a) / b - 0.5, x1 = (to - a) / b - 0.5;
    if (x0 > x1) std::swap(x0, x1);
    if (!(x0 <= hi && x1 >= lo)) {
        hi = lo;
        return;
    }
    lo = std::max(lo, static_cast<int>(std::floor(std::max(x0, double(lo)))) - 1);
    hi = std::min(hi, static_cast<int>(std::ceil(std::min(x1, double(hi)))) + 1);
}

struct PixmanImageDeleter {
    void operator()(pixman_image_t* i) const { pixman_image_unref(i); }
};
using PixmanImagePtr = std::unique_ptr<pixman_image_t, PixmanImageDeleter>;

// Largest coefficient that 16.16 fixed point holds with room for the sums pixman forms.
constexpr double kFixedLimit = 16384;

}  // namespace

void warpOnto(cairo_surface_t* surface, int ox, int oy, const std::vector<IRect>& clips,
              const BitmapData& pic, const double h[9]) {
    double xs[4], ys[4];
    const double corners[4][2] = {{0, 0},
                                  {double(pic.width()), 0},
                                  {0, double(pic.height())},
                                  {double(pic.width()), double(pic.height())}};
    for (int i = 0; i < 4; ++i) {
        double u = corners[i][0], v = corners[i][1];
        double w = h[6] * u + h[7] * v + h[8];
        if (!(w > 1e-9)) return;  // reaches behind the eye: not drawn
        xs[i] = (h[0] * u + h[1] * v + h[2]) / w;
        ys[i] = (h[3] * u + h[4] * v + h[5]) / w;
    }
    Rectangle box{*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), 0, 0};
    box.width = *std::max_element(xs, xs + 4) - box.x;
    box.height = *std::max_element(ys, ys + 4) - box.y;
    IRect db = detail::roundOut(box).intersect(
        IRect{ox, oy, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)});
    if (db.empty()) return;
    // Inverse of h by cofactors.
    double det = h[0] * (h[4] * h[8] - h[5] * h[7]) - h[1] * (h[3] * h[8] - h[5] * h[6]) +
                 h[2] * (h[3] * h[7] - h[4] * h[6]);
    if (!std::isfinite(det) || std::abs(det) < 1e-12) return;
    double inv[9] = {(h[4] * h[8] - h[5] * h[7]) / det, (h[2] * h[7] - h[1] * h[8]) / det,
                     (h[1] * h[5] - h[2] * h[4]) / det, (h[5] * h[6] - h[3] * h[8]) / det,
                     (h[0] * h[8] - h[2] * h[6]) / det, (h[2] * h[3] - h[0] * h[5]) / det,
                     (h[3] * h[7] - h[4] * h[6]) / det, (h[1] * h[6] - h[0] * h[7]) / det,
                     (h[0] * h[4] - h[1] * h[3]) / det};
    cairo_surface_flush(surface);
    uint8_t* dst = cairo_image_surface_get_data(surface);
    int dstride = cairo_image_surface_get_stride(surface);
    int pw = pic.width(), ph = pic.height();
    auto texel = [&](int x, int y) -> uint32_t {
        if (x < 0 || y < 0 || x >= pw || y >= ph) return 0;
        return reinterpret_cast<const uint32_t*>(pic.data() + static_cast<ptrdiff_t>(y) * pic.stride())[x];
    };
    // One device pixel from the picture point (u, v): bilinear, then over what is there.
    auto plot = [&](uint32_t & pixel, double u, double v) __attribute__((always_inline)) {
        if (!(u >= -1 && v >= -1 && u < pw && v < ph)) return;
        int x0 = static_cast<int>(u + 1) - 1, y0 = static_cast<int>(v + 1) - 1;
        auto fx = static_cast<uint32_t>((u - x0) * 256), fy = static_cast<uint32_t>((v - y0) * 256);
        uint32_t p00, p10, p01, p11;
        if (x0 >= 0 && y0 >= 0 && x0 + 1 < pw && y0 + 1 < ph) {
            const auto* top =
                reinterpret_cast<const uint32_t*>(pic.data() + static_cast<ptrdiff_t>(y0) * pic.stride()) +
                x0;
            const auto* bottom =
                reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(top) + pic.stride());
            p00 = top[0], p10 = top[1], p01 = bottom[0], p11 = bottom[1];
        } else {
            p00 = texel(x0, y0), p10 = texel(x0 + 1, y0), p01 = texel(x0, y0 + 1),
            p11 = texel(x0 + 1, y0 + 1);
        }
        uint32_t out = lerpPixel(lerpPixel(p00, p10, fx), lerpPixel(p01, p11, fx), fy);
        uint32_t sa = out >> 24;
        if (sa == 0) return;
        pixel = sa == 255 ? out : overPixel(out, pixel);
    };
    IRect area{db.x - ox, db.y - oy, db.w, db.h};
    // When the denominator does not change along a row (turns about the x axis), each row is an
    // affine map of the picture, exactly, and one that pixman does with its vectorised bilinear
    // scaling. Other turns keep the per-pixel loop below: pixman's projective path measured several
    // times slower than it, and its affine path for maps that move down the picture along a row
    // (the columns of turns about the y axis) fetches pixel by pixel, no faster than this loop.
    PixmanImagePtr src, dest;
    cairo_format_t format = cairo_image_surface_get_format(surface);
    if (inv[6] == 0 && (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24)) {
        src.reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, pw, ph,
                                           reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(pic.data())),
                                           pic.stride()));
        dest.reset(pixman_image_create_bits(format == CAIRO_FORMAT_ARGB32 ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8,
                                            cairo_image_surface_get_width(surface),
                                            cairo_image_surface_get_height(surface),
                                            reinterpret_cast<uint32_t*>(dst), dstride));
        if (src && dest) {
            pixman_image_set_filter(src.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
            pixman_image_set_repeat(src.get(), PIXMAN_REPEAT_NONE);
        } else {
            src.reset(), dest.reset();
        }
    }
    // When the denominator does not change down a column (turns about the y axis), each column's
    // division is done once: the picture point then moves by a constant step down the column.
    struct Column {
        double u, du, v, dv;
        bool on;
    };
    std::vector<Column> columns;
    if (inv[6] != 0 && inv[7] == 0) {
        for (const auto& clip : clips) {
            IRect r = area.intersect(clip);
            if (r.empty()) continue;
            columns.resize(static_cast<size_t>(r.w));
            for (int i = 0; i < r.w; ++i) {
                double X = r.x + i + ox + 0.5, w = inv[6] * X + inv[8];
                Column& c = columns[static_cast<size_t>(i)];
                c.on = w != 0;
                if (!c.on) continue;
                double iw = 1 / w;
                c = {(inv[0] * X + inv[2]) * iw - 0.5, inv[1] * iw, (inv[3] * X + inv[5]) * iw - 0.5,
                     inv[4] * iw, true};
            }
            for (int y = r.y; y < r.y + r.h; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(y) * dstride) + r.x;
                double Y = y + oy + 0.5;
                for (int i = 0; i < r.w; ++i) {
                    const Column& c = columns[static_cast<size_t>(i)];
                    if (c.on) plot(row[i], c.u + c.du * Y, c.v + c.dv * Y);
                }
            }
            cairo_surface_mark_dirty_rectangle(surface, r.x, r.y, r.w, r.h);
        }
        return;
    }
    for (const auto& clip : clips) {
        IRect r = area.intersect(clip);
        for (int y = r.y; y < r.y + r.h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(y) * dstride);
            double Y = y + oy + 0.5, X = r.x + ox + 0.5;
            double nu = inv[0] * X + inv[1] * Y + inv[2], nv = inv[3] * X + inv[4] * Y + inv[5],
                   nw = inv[6] * X + inv[7] * Y + inv[8];
            if (inv[6] == 0) {
                if (nw == 0) continue;
                double iw = 1 / nw;
                if (src) {
                    // The picture point of surface column x is (au + bu (x - area.x + 0.5), ...): counted
                    // from the area's edge, whatever the clip, and small, so 16.16 fixed point keeps it.
                    double bu = inv[0] * iw, bv = inv[3] * iw;
                    double au = (inv[0] * (ox + area.x) + inv[1] * Y + inv[2]) * iw,
                           av = (inv[3] * (ox + area.x) + inv[4] * Y + inv[5]) * iw;
                    if (std::abs(au) < kFixedLimit && std::abs(av) < kFixedLimit &&
                        std::abs(bu) < kFixedLimit && std::abs(bv) < kFixedLimit) {
                        int lo = r.x - area.x, hi = r.x + r.w - area.x;
                        spanWithin(au, bu, -0.5, pw + 0.5, lo, hi);
                        spanWithin(av, bv, -0.5, ph + 0.5, lo, hi);
                        if (hi <= lo) continue;
                        pixman_transform_t t{};
                        t.matrix[0][0] = pixman_double_to_fixed(bu);
                        t.matrix[0][2] = pixman_double_to_fixed(au);
                        t.matrix[1][0] = pixman_double_to_fixed(bv);
                        t.matrix[1][2] = pixman_double_to_fixed(av);
                        t.matrix[2][2] = pixman_fixed_1;
                        pixman_image_set_transform(src.get(), &t);
                        pixman_image_composite32(PIXMAN_OP_OVER, src.get(), nullptr, dest.get(), lo, 0, 0, 0,
                                                 area.x + lo, y, hi - lo, 1);
                        continue;
                    }
                }
                double u = nu * iw - 0.5, v = nv * iw - 0.5, du = inv[0] * iw, dv = inv[3] * iw;
                for (int x = r.x; x < r.x + r.w; ++x, u += du, v += dv) plot(row[x], u, v);
            } else {
                for (int x = r.x; x < r.x + r.w; ++x, nu += inv[0], nv += inv[3], nw += inv[6]) {
                    if (nw == 0) continue;
                    double iw = 1 / nw;
                    plot(row[x], nu * iw - 0.5, nv * iw - 0.5);
                }
            }
        }
        if (!r.empty()) cairo_surface_mark_dirty_rectangle(surface, r.x, r.y, r.w, r.h);
    }
}

}  // namespace rt::detail
