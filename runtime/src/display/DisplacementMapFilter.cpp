// Moves pixels by amounts read from a map picture's channels.
#include "rt/display/DisplacementMapFilter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "CairoPixels.h"

namespace rt {
namespace {

// Where a channel sits in a pixel; -1 for a value that names none (read as 128, no move).
int shiftOf(BitmapDataChannel c) {
    switch (c) {
        case BitmapDataChannel::Red:
            return 16;
        case BitmapDataChannel::Green:
            return 8;
        case BitmapDataChannel::Blue:
            return 0;
        case BitmapDataChannel::Alpha:
            return 24;
    }
    return -1;
}

}  // namespace

void DisplacementMapFilter::apply(const BitmapData& source, BitmapData& dest) const {
    int w = std::min(source.width(), dest.width()), h = std::min(source.height(), dest.height());
    if (w <= 0 || h <= 0) return;
    const auto* in = reinterpret_cast<const uint32_t*>(source.data());
    ptrdiff_t pitch = source.stride() / 4;
    auto src = [&](int x, int y) { return in[y * pitch + x]; };
    uint32_t outside = detail::premultiply(
        ((static_cast<uint32_t>(std::clamp(alpha, 0.0, 1.0) * 255 + 0.5)) << 24) | (color & 0xFFFFFF));
    int ox = static_cast<int>(std::floor(mapPoint.x)), oy = static_cast<int>(std::floor(mapPoint.y));
    double sx = std::isfinite(scaleX) ? scaleX : 0, sy = std::isfinite(scaleY) ? scaleY : 0;
    // A pixel's move depends only on the map value: one table per direction. A channel that names
    // none reads as 128 for every pixel.
    int shiftX = shiftOf(componentX), shiftY = shiftOf(componentY);
    int moveX[256], moveY[256];
    for (int v = 0; v < 256; ++v) {
        int vx = shiftX < 0 ? 128 : v, vy = shiftY < 0 ? 128 : v;
        moveX[v] = static_cast<int>(std::clamp(std::floor((vx - 128) * sx / 256), -1e6, 1e6));
        moveY[v] = static_cast<int>(std::clamp(std::floor((vy - 128) * sy / 256), -1e6, 1e6));
    }
    shiftX = std::max(shiftX, 0), shiftY = std::max(shiftY, 0);
    int lowX = *std::min_element(moveX, moveX + 256), highX = *std::max_element(moveX, moveX + 256);
    int lowY = *std::min_element(moveY, moveY + 256), highY = *std::max_element(moveY, moveY + 256);
    // The same moves as offsets from the pixel's own place: across, then down.
    ptrdiff_t moveAt[512];
    for (int v = 0; v < 256; ++v) moveAt[v] = moveX[v], moveAt[256 + v] = moveY[v] * pitch;
    // Points whose move leaves the picture take the mode's pixel.
    auto away = [&](int x, int y, int tx, int ty) -> uint32_t {
        switch (mode) {
            case DisplacementMapMode::Wrap:
                return src(((tx % w) + w) % w, ((ty % h) + h) % h);
            case DisplacementMapMode::Clamp:
                return src(std::clamp(tx, 0, w - 1), std::clamp(ty, 0, h - 1));
            case DisplacementMapMode::Ignore:
                return src(x, y);
            default:
                return outside;
        }
    };
    uint8_t* outBase = dest.data();
    const BitmapData* map = mapBitmap.get();
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(outBase + static_cast<ptrdiff_t>(y) * dest.stride());
        int my = y - oy;
        const uint32_t* mapRow =
            map && my >= 0 && my < map->height()
                ? reinterpret_cast<const uint32_t*>(map->data() + static_cast<ptrdiff_t>(my) * map->stride())
                : nullptr;
        // Points outside the map stay where they are.
        int xa = 0, xb = 0;
        if (mapRow) xa = std::clamp(ox, 0, w), xb = std::clamp(ox + map->width(), xa, w);
        const uint32_t* here = in + y * pitch;
        for (int x = 0; x < xa; ++x) out[x] = here[x];
        for (int x = xb; x < w; ++x) out[x] = here[x];
        // Inside, no move can leave the picture: no bounds to check.
        int fa = xa, fb = xa;
        if (y + lowY >= 0 && y + highY < h)
            fa = std::clamp(-lowX, xa, xb), fb = std::clamp(w - highX, fa, xb);
        auto edge = [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                uint32_t m = mapRow[x - ox];
                // An opaque map pixel needs no unpremultiplying.
                if ((m >> 24) != 255) m = detail::unpremultiply(m);
                int tx = x + moveX[(m >> shiftX) & 0xFF], ty = y + moveY[(m >> shiftY) & 0xFF];
                out[x] = static_cast<unsigned>(tx) < static_cast<unsigned>(w) &&
                                 static_cast<unsigned>(ty) < static_cast<unsigned>(h)
                             ? in[ty * pitch + tx]
                             : away(x, y, tx, ty);
            }
        };
        edge(xa, fa);
        for (int x = fa; x < fb; ++x) {
            uint32_t m = mapRow[x - ox];
            if ((m >> 24) != 255) m = detail::unpremultiply(m);
            out[x] = here[x + moveAt[(m >> shiftX) & 0xFF] + moveAt[256 + ((m >> shiftY) & 0xFF)]];
        }
        edge(fb, xb);
    }
    dest.touch();
}

}  // namespace rt
