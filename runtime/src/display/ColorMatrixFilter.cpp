// 4x5 colour matrix over straight RGBA.
#include "rt/display/ColorMatrixFilter.h"

#include <cmath>

#include "CairoPixels.h"

namespace rt {

ColorMatrixFilter::Matrix20 ColorMatrixFilter::identity() {
    // Four rows of five, one row for each output channel in the order red, green, blue, alpha; the
    // fifth number is an offset in 0..255 units.
    return {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
}

ColorMatrixFilter::Matrix20 ColorMatrixFilter::saturation(double s) {
    const double lr = 0.3086, lg = 0.6094, lb = 0.0820;
    // The three weights add up to 1, so each colour row does too and greys stay as they are at any
    // s. With s = 1 this is the identity; with s = 0 all three rows are equal and give grey.
    double i = 1 - s;
    return {lr * i + s, lg * i,     lb * i,     0, 0,  //
            lr * i,     lg * i + s, lb * i,     0, 0,  //
            lr * i,     lg * i,     lb * i + s, 0, 0,  //
            0,          0,          0,          1, 0};
}

void ColorMatrixFilter::apply(const BitmapData& source, BitmapData& dest) const {
    int w = std::min(source.width(), dest.width()), h = std::min(source.height(), dest.height());
    const auto& m = matrix;
    for (int y = 0; y < h; ++y) {
        auto* in =
            reinterpret_cast<const uint32_t*>(source.data() + static_cast<ptrdiff_t>(y) * source.stride());
        auto* out = reinterpret_cast<uint32_t*>(dest.data() + static_cast<ptrdiff_t>(y) * dest.stride());
        for (int x = 0; x < w; ++x) {
            uint32_t p = detail::unpremultiply(in[x]);
            double a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            auto ch = [&](int k) {
                double v = m[k] * r + m[k + 1] * g + m[k + 2] * b + m[k + 3] * a + m[k + 4];
                // A sum that is not finite counts as 0, since lround has no defined result for it.
                return static_cast<uint32_t>(std::clamp(std::lround(std::isfinite(v) ? v : 0), 0L, 255L));
            };
            // The argument of `ch` is where the output channel's row starts in the matrix.
            out[x] = detail::premultiply((ch(15) << 24) | (ch(0) << 16) | (ch(5) << 8) | ch(10));
        }
    }
    dest.touch();
}

}  // namespace rt
