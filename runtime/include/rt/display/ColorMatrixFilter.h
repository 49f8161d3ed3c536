// A 4x5 matrix over straight (not premultiplied) RGBA: each output channel is a weighted sum of
// the input channels plus an offset in 0..255 units.
#pragma once

#include <array>

#include "rt/display/BitmapFilter.h"

namespace rt {

///   picture->setFilters({std::make_shared<rt::ColorMatrixFilter>(rt::ColorMatrixFilter::saturation(0))});
class ColorMatrixFilter : public BitmapFilter {
public:
    using Matrix20 = std::array<double, 20>;
    ColorMatrixFilter() : matrix(identity()) {}
    explicit ColorMatrixFilter(const Matrix20& m) : matrix(m) {}
    std::string className() const override { return "ColorMatrixFilter"; }
    void apply(const BitmapData& source, BitmapData& dest) const override;
    std::shared_ptr<BitmapFilter> clone() const override {
        return std::make_shared<ColorMatrixFilter>(*this);
    }

    static Matrix20 identity();
    /// 0 grey, 1 unchanged, above 1 more vivid (luminance weights 0.3086, 0.6094, 0.0820).
    static Matrix20 saturation(double s);

    Matrix20 matrix;
};

}  // namespace rt
