// Box blur, repeated `quality` times (1 low, 2 medium, 3 high), as the classic runtime does.
#pragma once

#include "rt/display/BitmapFilter.h"

namespace rt {

class BlurFilter : public BitmapFilter {
public:
    explicit BlurFilter(double blurX = 4, double blurY = 4, int quality = 1)
        : blurX(blurX), blurY(blurY), quality(quality) {}
    std::string className() const override { return "BlurFilter"; }
    Rectangle margin() const override;
    void apply(const BitmapData& source, BitmapData& dest) const override;
    std::shared_ptr<BitmapFilter> clone() const override { return std::make_shared<BlurFilter>(*this); }

    /// Blurs premultiplied ARGB rows in place (shared by the shadow and glow filters).
    static void boxBlur(uint8_t* pixels, int width, int height, int stride, double blurX, double blurY,
                        int quality);
    /// The same blur on one byte per pixel (the shadow and glow filters blur an alpha map).
    static void boxBlurSingle(uint8_t* values, int width, int height, int stride, double blurX, double blurY,
                              int quality);
    /// How far a blur of that size and quality reaches beyond the source.
    static double reach(double blur, int quality);

    double blurX, blurY;
    int quality;
};

}  // namespace rt
