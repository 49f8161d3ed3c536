// Shadows (and, with no offset, glows): shifted, blurred, strengthened and tinted alpha.
#include "rt/display/DropShadowFilter.h"

#include <cmath>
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
    auto srcAlpha = [&](int x, int y) -> uint32_t {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0;
        return reinterpret_cast<const uint32_t*>(source.data() +
                                                 static_cast<ptrdiff_t>(y) * source.stride())[x] >>
               24;
    };
    // The shadow's alpha as grey pixels so the box blur can run on it; an inner shadow is cast by
    // the outside of the shape (whatever lies beyond the picture counts as outside).
    std::vector<uint8_t> map(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t a = srcAlpha(x - dx, y - dy);
            if (inner) a = 255 - ((x - dx < 0 || y - dy < 0 || x - dx >= w || y - dy >= h) ? 0 : a);
            map[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(a);
        }
    BlurFilter::boxBlurSingle(map.data(), w, h, w, blurX, blurY, quality);
    double k = std::clamp(alpha, 0.0, 1.0) * (std::isfinite(strength) ? std::max(0.0, strength) : 0.0);
    uint32_t cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF;
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(dest.data() + static_cast<ptrdiff_t>(y) * dest.stride());
        auto* src =
            reinterpret_cast<const uint32_t*>(source.data() + static_cast<ptrdiff_t>(y) * source.stride());
        for (int x = 0; x < w; ++x) {
            double sa = map[static_cast<size_t>(y) * w + x] * k;
            uint32_t a = static_cast<uint32_t>(std::clamp(std::lround(sa), 0L, 255L));
            uint32_t s = (a << 24) | (((cr * a + 127) / 255) << 16) | (((cg * a + 127) / 255) << 8) |
                         ((cb * a + 127) / 255);
            uint32_t objA = src[x] >> 24;
            uint32_t result;
            if (inner) {
                s = scale(s, objA);  // only inside the shape
                result = (knockout || hideObject) ? s : over(s, src[x]);
            } else if (knockout) {
                result = scale(s, 255 - objA);
            } else {
                result = hideObject ? s : over(src[x], s);
            }
            out[x] = result;
        }
    }
    dest.touch();
}

}  // namespace rt
