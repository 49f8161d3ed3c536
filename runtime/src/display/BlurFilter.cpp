// Box blur in passes: each pass averages a window of blurX (then blurY) pixels, edges fractional.
#include "rt/display/BlurFilter.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace rt {
namespace {

// One pass over `count` pixels spaced `step` apart (C channels each), window of `size` pixels.
// Sums are whole numbers, so they are kept as integers; only the fractional edge weight is not.
template <int C>
void blurLine(uint8_t* base, int count, ptrdiff_t step, double size, std::vector<uint32_t>& prefix,
              std::vector<uint8_t>& copy) {
    if (size <= 1 || count == 0) return;
    double half = size / 2;
    int ri = static_cast<int>(std::floor(half));
    double frac = half - ri;
    if (frac == 0 && ri > 0) {
        // An even window: the outermost pixels weigh half on each side.
        ri -= 1;
        frac = 0.5;
    }
    const double norm = 2 * ri + 1 + 2 * frac;
    // Padded by ri + 1 zero pixels on each side, so the window never needs a bounds check.
    const int pad = ri + 1;
    copy.assign(static_cast<size_t>(count + 2 * pad) * C, 0);
    for (int i = 0; i < count; ++i) std::memcpy(&copy[static_cast<size_t>(i + pad) * C], base + i * step, C);
    if constexpr (C == 1) {
        if (frac == 0.5) {
            // A whole-number size leaves half a pixel at each edge: sum / norm + 0.5, truncated, is
            // (2 * window + both edge pixels + norm) / (2 * norm) in whole numbers, exactly (a
            // quotient of the double formula within its rounding of a whole number is one itself).
            // The division is a multiply by ceil(2^32 / d), exact while x * d < 2^32 (x < 2^18 here).
            const uint32_t whole = static_cast<uint32_t>(norm), d = 2 * whole;
            const uint64_t m = ((uint64_t{1} << 32) + d - 1) / d;
            const uint8_t* v = copy.data();
            uint32_t window = 0;
            for (int j = pad - ri; j <= pad + ri; ++j) window += v[j];
            for (int i = 0; i < count; ++i) {
                const int p = i + pad;
                const uint32_t x = 2 * window + v[p - ri - 1] + v[p + ri + 1] + whole;
                const uint32_t q = static_cast<uint32_t>((x * m) >> 32);
                base[i * step] = static_cast<uint8_t>(q > 255 ? 255 : q);
                window += v[p + ri + 1];
                window -= v[p - ri];
            }
            return;
        }
    }
    const size_t n = static_cast<size_t>(count + 2 * pad);
    prefix.assign((n + 1) * C, 0);
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < C; ++c) prefix[(i + 1) * C + c] = prefix[i * C + c] + copy[i * C + c];
    for (int i = 0; i < count; ++i) {
        const size_t p = static_cast<size_t>(i + pad);
        const size_t lo = (p - static_cast<size_t>(ri)) * C, hi = (p + static_cast<size_t>(ri) + 1) * C;
        const size_t before = (p - static_cast<size_t>(ri) - 1) * C, after = (p + static_cast<size_t>(ri) + 1) * C;
        uint8_t* out = base + i * step;
        for (int c = 0; c < C; ++c) {
            double sum = static_cast<double>(prefix[hi + c] - prefix[lo + c]);
            if (frac > 0) sum += frac * (copy[before + c] + copy[after + c]);
            // Non-negative, so adding a half and truncating rounds as lround does.
            double v = sum / norm + 0.5;
            out[c] = v >= 255 ? 255 : static_cast<uint8_t>(v);
        }
    }
}

}  // namespace

double BlurFilter::reach(double blur, int quality) {
    if (!(blur > 1)) return 0;
    return std::ceil(blur / 2) * std::clamp(quality, 1, 15);
}

Rectangle BlurFilter::margin() const {
    double rx = reach(blurX, quality), ry = reach(blurY, quality);
    return {rx, ry, rx, ry};
}

template <int C>
void boxBlurOf(uint8_t* pixels, int width, int height, int stride, double blurX, double blurY, int quality) {
    quality = std::clamp(quality, 0, 15);
    blurX = std::clamp(std::isfinite(blurX) ? blurX : 0, 0.0, 255.0);
    blurY = std::clamp(std::isfinite(blurY) ? blurY : 0, 0.0, 255.0);
    std::vector<uint32_t> prefix;
    std::vector<uint8_t> copy;
    for (int pass = 0; pass < quality; ++pass) {
        if (blurX > 1)
            for (int y = 0; y < height; ++y)
                blurLine<C>(pixels + static_cast<ptrdiff_t>(y) * stride, width, C, blurX, prefix, copy);
        if (blurY > 1)
            for (int x = 0; x < width; ++x) blurLine<C>(pixels + x * C, height, stride, blurY, prefix, copy);
    }
}

void BlurFilter::boxBlur(uint8_t* pixels, int width, int height, int stride, double blurX, double blurY,
                         int quality) {
    boxBlurOf<4>(pixels, width, height, stride, blurX, blurY, quality);
}

void BlurFilter::boxBlurSingle(uint8_t* values, int width, int height, int stride, double blurX, double blurY,
                               int quality) {
    boxBlurOf<1>(values, width, height, stride, blurX, blurY, quality);
}

void BlurFilter::apply(const BitmapData& source, BitmapData& dest) const {
    int h = std::min(source.height(), dest.height());
    size_t bytes = static_cast<size_t>(std::min(source.width(), dest.width())) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(dest.data() + static_cast<ptrdiff_t>(y) * dest.stride(),
                    source.data() + static_cast<ptrdiff_t>(y) * source.stride(), bytes);
    boxBlur(dest.data(), dest.width(), dest.height(), dest.stride(), blurX, blurY, quality);
    dest.touch();
}

}  // namespace rt
