// Box blur in passes: each pass averages a window of blurX (then blurY) pixels, edges fractional.
#include "rt/display/BlurFilter.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace rt {
namespace {

// One pass over `count` pixels spaced `step` apart (4 channels each), window of `size` pixels.
void blurLine(uint8_t* base, int count, ptrdiff_t step, double size, std::vector<double>& prefix,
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
    double norm = 2 * ri + 1 + 2 * frac;
    copy.resize(static_cast<size_t>(count) * 4);
    for (int i = 0; i < count; ++i) std::memcpy(&copy[static_cast<size_t>(i) * 4], base + i * step, 4);
    prefix.assign(static_cast<size_t>(count + 1) * 4, 0);
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
            prefix[static_cast<size_t>(i + 1) * 4 + c] =
                prefix[static_cast<size_t>(i) * 4 + c] + copy[static_cast<size_t>(i) * 4 + c];
    auto at = [&](int i, int c) -> double {
        return (i < 0 || i >= count) ? 0 : copy[static_cast<size_t>(i) * 4 + c];
    };
    for (int i = 0; i < count; ++i) {
        int lo = std::max(0, i - ri), hi = std::min(count, i + ri + 1);
        uint8_t* out = base + i * step;
        for (int c = 0; c < 4; ++c) {
            double sum = prefix[static_cast<size_t>(hi) * 4 + c] - prefix[static_cast<size_t>(lo) * 4 + c];
            if (frac > 0) sum += frac * (at(i - ri - 1, c) + at(i + ri + 1, c));
            out[c] = static_cast<uint8_t>(std::clamp(std::lround(sum / norm), 0L, 255L));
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

void BlurFilter::boxBlur(uint8_t* pixels, int width, int height, int stride, double blurX, double blurY,
                         int quality) {
    quality = std::clamp(quality, 0, 15);
    blurX = std::clamp(std::isfinite(blurX) ? blurX : 0, 0.0, 255.0);
    blurY = std::clamp(std::isfinite(blurY) ? blurY : 0, 0.0, 255.0);
    std::vector<double> prefix;
    std::vector<uint8_t> copy;
    for (int pass = 0; pass < quality; ++pass) {
        if (blurX > 1)
            for (int y = 0; y < height; ++y)
                blurLine(pixels + static_cast<ptrdiff_t>(y) * stride, width, 4, blurX, prefix, copy);
        if (blurY > 1)
            for (int x = 0; x < width; ++x) blurLine(pixels + x * 4, height, stride, blurY, prefix, copy);
    }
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
