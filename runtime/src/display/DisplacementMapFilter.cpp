// Moves pixels by amounts read from a map picture's channels.
#include "rt/display/DisplacementMapFilter.h"

#include <cmath>
#include <utility>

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
    // A pixel's move depends only on the map value: one table per direction, the last entry for
    // points outside the map, which stay where they are.
    int moveX[257], moveY[257];
    for (int v = 0; v < 256; ++v) {
        moveX[v] = static_cast<int>(std::clamp(std::floor((v - 128) * sx / 256), -1e6, 1e6));
        moveY[v] = static_cast<int>(std::clamp(std::floor((v - 128) * sy / 256), -1e6, 1e6));
    }
    moveX[256] = moveY[256] = 0;
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(dest.data() + static_cast<ptrdiff_t>(y) * dest.stride());
        int my = y - oy;
        const uint32_t* mapRow =
            mapBitmap && my >= 0 && my < mapBitmap->height()
                ? reinterpret_cast<const uint32_t*>(std::as_const(*mapBitmap).data() +
                                                    static_cast<ptrdiff_t>(my) * mapBitmap->stride())
                : nullptr;
        for (int x = 0; x < w; ++x) {
            int mx = x - ox;
            int cx = 256, cy = 256;
            if (mapRow && mx >= 0 && mx < mapBitmap->width()) {
                // An opaque map pixel needs no unpremultiplying.
                uint32_t m = mapRow[mx];
                if ((m >> 24) != 255) m = detail::unpremultiply(m);
                cx = static_cast<int>(channelOf(m, componentX));
                cy = static_cast<int>(channelOf(m, componentY));
            }
            int tx = x + moveX[cx];
            int ty = y + moveY[cy];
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
