// Moves each pixel by amounts read from a map picture: dest(x, y) = source(x + (cx - 128) * scaleX / 256,
// y + (cy - 128) * scaleY / 256), where cx and cy are the chosen channels of the map at (x, y) - mapPoint.
#pragma once

#include <cstdint>
#include <memory>

#include "rt/display/BitmapFilter.h"

namespace rt {

enum class BitmapDataChannel : unsigned { Red = 1, Green = 2, Blue = 4, Alpha = 8 };
enum class DisplacementMapMode { Wrap, Clamp, Ignore, Color };

class DisplacementMapFilter : public BitmapFilter {
public:
    DisplacementMapFilter(std::shared_ptr<BitmapData> mapBitmap = nullptr, Point mapPoint = {},
                          BitmapDataChannel componentX = BitmapDataChannel::Red,
                          BitmapDataChannel componentY = BitmapDataChannel::Red, double scaleX = 0,
                          double scaleY = 0, DisplacementMapMode mode = DisplacementMapMode::Wrap,
                          uint32_t color = 0, double alpha = 0)
        : mapBitmap(std::move(mapBitmap)),
          mapPoint(mapPoint),
          componentX(componentX),
          componentY(componentY),
          scaleX(scaleX),
          scaleY(scaleY),
          mode(mode),
          color(color),
          alpha(alpha) {}
    std::string className() const override { return "DisplacementMapFilter"; }
    void apply(const BitmapData& source, BitmapData& dest) const override;
    std::shared_ptr<BitmapFilter> clone() const override {
        return std::make_shared<DisplacementMapFilter>(*this);
    }

    std::shared_ptr<BitmapData> mapBitmap;
    Point mapPoint;
    BitmapDataChannel componentX, componentY;
    double scaleX, scaleY;
    DisplacementMapMode mode;
    uint32_t color;
    double alpha;
};

}  // namespace rt
