// Kernel convolution over straight RGBA, with edge pixels repeated or a fixed outside colour.
#include "rt/display/ConvolutionFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CairoPixels.h"

namespace rt {

namespace {
// A channel from its weighed sum: rounded half away from zero (as lround), kept to 0..255.
uint32_t channelOf(double v) {
    long r;
    if (std::abs(v) < 1e15) {
        // v less its whole part is exact, so the halves are seen as lround sees them.
        auto t = static_cast<long>(v);
        double f = v - static_cast<double>(t);
        r = t + (f >= 0.5 ? 1 : f <= -0.5 ? -1 : 0);
    } else {
        r = std::lround(v);
    }
    return static_cast<uint32_t>(std::clamp(r, 0L, 255L));
}
}  // namespace

void ConvolutionFilter::apply(const BitmapData& source, BitmapData& dest) const {
    int w = std::min(source.width(), dest.width()), h = std::min(source.height(), dest.height());
    if (w == 0 || h == 0) return;
    int mx = std::max(0, matrixX), my = std::max(0, matrixY);
    double div = (divisor == 0 || !std::isfinite(divisor)) ? 1 : divisor;
    uint32_t outside =
        ((static_cast<uint32_t>(std::clamp(alpha, 0.0, 1.0) * 255 + 0.5)) << 24) | (color & 0xFFFFFF);
    std::vector<uint32_t> straight(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            straight[static_cast<size_t>(y) * w + x] =
                detail::unpremultiply(reinterpret_cast<const uint32_t*>(
                    source.data() + static_cast<ptrdiff_t>(y) * source.stride())[x]);
    auto at = [&](int x, int y) -> uint32_t {
        if (x < 0 || y < 0 || x >= w || y >= h) {
            if (!clamp) return outside;
            x = std::clamp(x, 0, w - 1);
            y = std::clamp(y, 0, h - 1);
        }
        return straight[static_cast<size_t>(y) * w + x];
    };
    int cx = mx / 2, cy = my / 2;
    // The taps that weigh anything, in the matrix's order (each channel's sum adds them in that order).
    struct Tap {
        int dx, dy;
        double weight;
    };
    std::vector<Tap> taps;
    for (int j = 0; j < my; ++j)
        for (int i = 0; i < mx; ++i) {
            size_t k = static_cast<size_t>(j) * mx + i;
            double wgt = k < matrix.size() ? matrix[k] : 0;
            if (wgt != 0) taps.push_back({i - cx, j - cy, wgt});
        }
    // Where every tap lies inside the picture, no edge rule applies.
    int insideX0 = cx, insideX1 = w - (mx - 1 - cx), insideY0 = cy, insideY1 = h - (my - 1 - cy);
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(dest.data() + static_cast<ptrdiff_t>(y) * dest.stride());
        bool rowInside = y >= insideY0 && y < insideY1;
        const uint32_t* here = straight.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            bool inside = rowInside && x >= insideX0 && x < insideX1;
            for (const Tap& t : taps) {
                uint32_t p = inside ? here[t.dy * w + x + t.dx] : at(x + t.dx, y + t.dy);
                s0 += t.weight * (p & 0xFF);
                s1 += t.weight * ((p >> 8) & 0xFF);
                s2 += t.weight * ((p >> 16) & 0xFF);
                s3 += t.weight * (p >> 24);
            }
            uint32_t self = here[x], r = 0;
            double sum[4] = {s0, s1, s2, s3};
            for (int c = 0; c < 4; ++c) {
                uint32_t ch = channelOf(sum[c] / div + bias);
                if (c == 3 && preserveAlpha) ch = self >> 24;
                r |= ch << (c * 8);
            }
            out[x] = detail::premultiply(r);
        }
    }
    dest.touch();
}

}  // namespace rt
