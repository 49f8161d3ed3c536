// Placeholder bodies while the drawing code lands.
#include "rt/BitmapData.h"
#include "rt/BlurFilter.h"
#include "rt/ColorMatrixFilter.h"
#include "rt/ConvolutionFilter.h"
#include "rt/DisplacementMapFilter.h"
#include "rt/DropShadowFilter.h"
#include "rt/GlowFilter.h"
#include "rt/Renderer.h"

namespace rt {
// Gives the renderer, bitmap and filter classes bodies that draw nothing: `render` returns an
// empty list and the filters leave their destination untouched. The bitmap constructor still sizes
// its pixel storage, and the colour matrix identity holds real values.
struct Renderer::Impl {};
Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined after `Impl` is complete, which `unique_ptr` needs to delete it.
Renderer::~Renderer() = default;
std::vector<Rectangle> Renderer::render(Stage&, BitmapData&) { return {}; }
void Renderer::drawObject(const DisplayObject&, BitmapData&, const Matrix&, const ColorTransform*,
                          const Rectangle*, bool) {}
BitmapData::BitmapData(int w, int h, bool t, uint32_t)
    : width_(w), height_(h), stride_(w * 4), transparent_(t) {
    // Widened before multiplying so the product cannot overflow an int; 10 by 3 gives 40 * 3 = 120
    // elements.
    pixels_.resize(static_cast<size_t>(stride_) * static_cast<size_t>(h));
}
BitmapData::~BitmapData() = default;
Rectangle BlurFilter::margin() const { return {}; }
void BlurFilter::apply(const BitmapData&, BitmapData&) const {}
Rectangle DropShadowFilter::margin() const { return {}; }
void DropShadowFilter::apply(const BitmapData&, BitmapData&) const {}
Rectangle GlowFilter::margin() const { return {}; }
void GlowFilter::apply(const BitmapData&, BitmapData&) const {}
void ColorMatrixFilter::apply(const BitmapData&, BitmapData&) const {}
ColorMatrixFilter::Matrix20 ColorMatrixFilter::identity() {
    // Four rows of five: the ones at indexes 0, 6, 12 and 18 keep each channel, and the fifth
    // column adds nothing.
    return {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
}
void ConvolutionFilter::apply(const BitmapData&, BitmapData&) const {}
void DisplacementMapFilter::apply(const BitmapData&, BitmapData&) const {}
}  // namespace rt
