// A matrixX x matrixY kernel over the picture: sum of weighted neighbours / divisor + bias.
#pragma once

#include <cstdint>
#include <vector>

#include "rt/display/BitmapFilter.h"

namespace rt {

class ConvolutionFilter : public BitmapFilter {
public:
    ConvolutionFilter(int matrixX = 0, int matrixY = 0, std::vector<double> matrix = {}, double divisor = 1,
                      double bias = 0, bool preserveAlpha = true, bool clamp = true, uint32_t color = 0,
                      double alpha = 0)
        : matrixX(matrixX),
          matrixY(matrixY),
          matrix(std::move(matrix)),
          divisor(divisor),
          bias(bias),
          preserveAlpha(preserveAlpha),
          clamp(clamp),
          color(color),
          alpha(alpha) {}
    std::string className() const override { return "ConvolutionFilter"; }
    void apply(const BitmapData& source, BitmapData& dest) const override;
    std::shared_ptr<BitmapFilter> clone() const override {
        return std::make_shared<ConvolutionFilter>(*this);
    }
    /// Whether a pixel's four channels are summed at once (they are, where the processor has AVX2);
    /// one channel at a time gives the same pixels. For tests.
    static void useWideLoops(bool on);

    int matrixX, matrixY;
    std::vector<double> matrix;  // row by row; missing weights count as 0
    double divisor;
    double bias;
    bool preserveAlpha;
    /// true: pixels outside repeat the edge; false: they are `color` with `alpha`.
    bool clamp;
    uint32_t color;
    double alpha;
};

}  // namespace rt
