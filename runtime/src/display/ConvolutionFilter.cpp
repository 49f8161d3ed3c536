// Kernel convolution over straight RGBA, with edge pixels repeated or a fixed outside colour.
#include "rt/display/ConvolutionFilter.h"

#include <cmath>

#include "CairoPixels.h"

namespace rt {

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
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(dest.data() + static_cast<ptrdiff_t>(y) * dest.stride());
        for (int x = 0; x < w; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < my; ++j)
                for (int i = 0; i < mx; ++i) {
                    size_t k = static_cast<size_t>(j) * mx + i;
                    double wgt = k < matrix.size() ? matrix[k] : 0;
                    if (wgt == 0) continue;
                    uint32_t p = at(x + i - cx, y + j - cy);
                    for (int c = 0; c < 4; ++c) sum[c] += wgt * ((p >> (c * 8)) & 0xFF);
                }
            uint32_t self = at(x, y), r = 0;
            for (int c = 0; c < 4; ++c) {
                long v = std::lround(sum[c] / div + bias);
                uint32_t ch = static_cast<uint32_t>(std::clamp(v, 0L, 255L));
                if (c == 3 && preserveAlpha) ch = self >> 24;
                r |= ch << (c * 8);
            }
            out[x] = detail::premultiply(r);
        }
    }
    dest.touch();
}

}  // namespace rt
