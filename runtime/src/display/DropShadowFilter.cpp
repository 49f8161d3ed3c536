// Shadows (and, with no offset, glows): shifted, blurred, strengthened and tinted alpha.
#include "rt/display/DropShadowFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "rt/display/BlurFilter.h"

namespace rt {
namespace {

constexpr double kPi = 3.14159265358979323846;

uint32_t scale(uint32_t p, uint32_t k) {  // premultiplied pixel times k/255
    auto m = [k](uint32_t v) { return (v * k + 127) / 255; };
    return (m(p >> 24) << 24) | (m((p >> 16) & 0xFF) << 16) | (m((p >> 8) & 0xFF) << 8) | m(p & 0xFF);
}

uint32_t over(uint32_t s, uint32_t d) {
    uint32_t k = 255 - (s >> 24);
    uint32_t ds = scale(d, k);
    auto add = [](uint32_t a, uint32_t b, int sh) {
        return std::min(255u, ((a >> sh) & 0xFF) + ((b >> sh) & 0xFF)) << sh;
    };
    return add(s, ds, 24) | add(s, ds, 16) | add(s, ds, 8) | add(s, ds, 0);
}

}  // namespace

Rectangle DropShadowFilter::margin() const {
    double rx = BlurFilter::reach(blurX, quality), ry = BlurFilter::reach(blurY, quality);
    if (inner) return {};
    double dx = std::cos(angle * kPi / 180) * distance, dy = std::sin(angle * kPi / 180) * distance;
    return {rx + std::max(0.0, -dx), ry + std::max(0.0, -dy), rx + std::max(0.0, dx), ry + std::max(0.0, dy)};
}

void DropShadowFilter::apply(const BitmapData& source, BitmapData& dest) const {
    double dx = std::cos(angle * kPi / 180) * distance, dy = std::sin(angle * kPi / 180) * distance;
    shadow(source, dest, dx, dy, color, alpha, blurX, blurY, strength, quality, inner, knockout, hideObject);
}

void DropShadowFilter::shadow(const BitmapData& source, BitmapData& dest, double dxd, double dyd,
                              uint32_t color, double alpha, double blurX, double blurY, double strength,
                              int quality, bool inner, bool knockout, bool hideObject) {
    int w = std::min(source.width(), dest.width()), h = std::min(source.height(), dest.height());
    if (w == 0 || h == 0) return;
    int dx = static_cast<int>(std::lround(std::isfinite(dxd) ? dxd : 0));
    int dy = static_cast<int>(std::lround(std::isfinite(dyd) ? dyd : 0));
    // The shadow's alpha as grey pixels so the box blur can run on it; an inner shadow is cast by
    // the outside of the shape (whatever lies beyond the picture counts as outside).
    std::vector<uint8_t> map(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = &map[static_cast<size_t>(y) * w];
        const int sy = y - dy;
        if (sy < 0 || sy >= h) {
            std::memset(row, inner ? 255 : 0, static_cast<size_t>(w));
            continue;
        }
        const auto* src = reinterpret_cast<const uint32_t*>(source.data() + static_cast<ptrdiff_t>(sy) * source.stride());
        for (int x = 0; x < w; ++x) {
            const int sx = x - dx;
            uint32_t a = sx < 0 || sx >= w ? 0 : src[sx] >> 24;
            row[x] = static_cast<uint8_t>(inner ? 255 - a : a);
        }
    }
    BlurFilter::boxBlurSingle(map.data(), w, h, w, blurX, blurY, quality);
    double k = std::clamp(alpha, 0.0, 1.0) * (std::isfinite(strength) ? std::max(0.0, strength) : 0.0);
    uint32_t cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF;
    // The tinted shadow pixel of each blurred alpha, worked out once instead of once a pixel.
    uint32_t tint[256];
    for (int m = 0; m < 256; ++m) {
        double sa = m * k;
        uint32_t a = static_cast<uint32_t>(std::clamp(std::lround(sa), 0L, 255L));
        tint[m] = (a << 24) | (((cr * a + 127) / 255) << 16) | (((cg * a + 127) / 255) << 8) | ((cb * a + 127) / 255);
    }
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(dest.data() + static_cast<ptrdiff_t>(y) * dest.stride());
        auto* src =
            reinterpret_cast<const uint32_t*>(source.data() + static_cast<ptrdiff_t>(y) * source.stride());
        const uint8_t* row = &map[static_cast<size_t>(y) * w];
        for (int x = 0; x < w; ++x) {
            uint32_t s = tint[row[x]];
            uint32_t p = src[x];
            uint32_t objA = p >> 24;
            uint32_t result;
            if (inner) {
                s = scale(s, objA);  // only inside the shape
                result = (knockout || hideObject) ? s : over(s, p);
            } else if (knockout) {
                result = scale(s, 255 - objA);
            } else if (hideObject) {
                result = s;
            } else {
                // The object over its shadow: nothing over it is the shadow, an opaque pixel itself.
                result = p == 0 ? s : objA == 255 ? p : over(p, s);
            }
            out[x] = result;
        }
    }
    dest.touch();
}

}  // namespace rt
