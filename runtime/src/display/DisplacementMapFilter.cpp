// Moves pixels by amounts read from a map picture's channels.
#include "rt/display/DisplacementMapFilter.h"

#include <cmath>

#include "CairoPixels.h"

namespace rt {
namespace {

uint32_t channelOf(uint32_t straight, BitmapDataChannel c) {
    switch (c) {
        case BitmapDataChannel::Red:
            return (straight >> 16) & 0xFF;
        case BitmapDataChannel::Green:
            return (straight >> 8) & 0xFF;
        case BitmapDataChannel::Blue:
            return straight & 0xFF;
        case BitmapDataChannel::Alpha:
            return straight >> 24;
    }
    return 128;
}

}  // namespace

void DisplacementMapFilter::apply(const BitmapData& source, BitmapData& dest) const {
    int w = std::min(source.width(), dest.width()), h = std::min(source.height(), dest.height());
    auto src = [&](int x, int y) {
        return reinterpret_cast<const uint32_t*>(source.data() +
                                                 static_cast<ptrdiff_t>(y) * source.stride())[x];
    };
    uint32_t outside = detail::premultiply(
        ((static_cast<uint32_t>(std::clamp(alpha, 0.0, 1.0) * 255 + 0.5)) << 24) | (color & 0xFFFFFF));
    int ox = static_cast<int>(std::floor(mapPoint.x)), oy = static_cast<int>(std::floor(mapPoint.y));
    double sx = std::isfinite(scaleX) ? scaleX : 0, sy = std::isfinite(scaleY) ? scaleY : 0;
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(dest.data() + static_cast<ptrdiff_t>(y) * dest.stride());
        for (int x = 0; x < w; ++x) {
            // Outside the map a pixel stays where it is.
            double mxv = 128, myv = 128;
            if (mapBitmap) {
                int mx = x - ox, my = y - oy;
                if (mx >= 0 && my >= 0 && mx < mapBitmap->width() && my < mapBitmap->height()) {
                    uint32_t m = mapBitmap->getPixel32(mx, my);
                    mxv = channelOf(m, componentX);
                    myv = channelOf(m, componentY);
                }
            }
            int tx = x + static_cast<int>(std::floor((mxv - 128) * sx / 256));
            int ty = y + static_cast<int>(std::floor((myv - 128) * sy / 256));
            uint32_t p;
            if (tx >= 0 && ty >= 0 && tx < w && ty < h) {
                p = src(tx, ty);
            } else {
                switch (mode) {
                    case DisplacementMapMode::Wrap:
                        p = src(((tx % w) + w) % w, ((ty % h) + h) % h);
                        break;
                    case DisplacementMapMode::Clamp:
                        p = src(std::clamp(tx, 0, w - 1), std::clamp(ty, 0, h - 1));
                        break;
                    case DisplacementMapMode::Ignore:
                        p = src(x, y);
                        break;
                    default:
                        p = outside;
                        break;
                }
            }
            out[x] = p;
        }
    }
    dest.touch();
}

}  // namespace rt
