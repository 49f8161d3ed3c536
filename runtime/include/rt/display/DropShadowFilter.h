// A blurred, tinted copy of the object's alpha, offset by distance and angle, behind (or inside) it.
#pragma once

#include <cstdint>

#include "rt/display/BitmapFilter.h"

namespace rt {

///   auto shadow = std::make_shared<rt::DropShadowFilter>(4, 45, 0x000000, 0.8);
///   item->setFilters({shadow});
class DropShadowFilter : public BitmapFilter {
public:
    explicit DropShadowFilter(double distance = 4, double angle = 45, uint32_t color = 0, double alpha = 1,
                              double blurX = 4, double blurY = 4, double strength = 1, int quality = 1,
                              bool inner = false, bool knockout = false, bool hideObject = false)
        : distance(distance),
          angle(angle),
          color(color),
          alpha(alpha),
          blurX(blurX),
          blurY(blurY),
          strength(strength),
          quality(quality),
          inner(inner),
          knockout(knockout),
          hideObject(hideObject) {}
    std::string className() const override { return "DropShadowFilter"; }
    Rectangle margin() const override;
    void apply(const BitmapData& source, BitmapData& dest) const override;
    std::shared_ptr<BitmapFilter> clone() const override { return std::make_shared<DropShadowFilter>(*this); }

    /// The shared core of shadows and glows: the source's alpha shifted by (dx, dy), blurred,
    /// scaled by strength, tinted, and combined with the source as inner/knockout/hideObject say.
    static void shadow(const BitmapData& source, BitmapData& dest, double dx, double dy, uint32_t color,
                       double alpha, double blurX, double blurY, double strength, int quality, bool inner,
                       bool knockout, bool hideObject);

    double distance;
    double angle;  // degrees
    uint32_t color;
    double alpha;
    double blurX, blurY;
    double strength;
    int quality;
    bool inner;
    bool knockout;
    bool hideObject;
};

}  // namespace rt
