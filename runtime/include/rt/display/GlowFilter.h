// A blurred, tinted halo around (or inside) the object: a drop shadow without offset.
#pragma once

#include <cstdint>

#include "rt/display/BitmapFilter.h"

namespace rt {

// Holds the settings of a halo in public fields that can be changed after construction; `apply`
// paints with them, and `margin` tells the renderer how much room to add around the picture
// beforehand.
class GlowFilter : public BitmapFilter {
public:
    explicit GlowFilter(uint32_t color = 0xFF0000, double alpha = 1, double blurX = 6, double blurY = 6,
                        double strength = 2, int quality = 1, bool inner = false, bool knockout = false)
        : color(color),
          alpha(alpha),
          blurX(blurX),
          blurY(blurY),
          strength(strength),
          quality(quality),
          inner(inner),
          knockout(knockout) {}
    std::string className() const override { return "GlowFilter"; }
    Rectangle margin() const override;
    void apply(const BitmapData& source, BitmapData& dest) const override;
    // Every field is a plain value, so the copy shares nothing: changing one filter's settings
    // later leaves the other as it was.
    std::shared_ptr<BitmapFilter> clone() const override { return std::make_shared<GlowFilter>(*this); }

    uint32_t color;
    double alpha;
    double blurX, blurY;
    double strength;
    int quality;
    bool inner;
    bool knockout;
};

}  // namespace rt
