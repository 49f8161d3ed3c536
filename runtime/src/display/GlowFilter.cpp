// A glow is a shadow cast straight down onto the object itself.
#include "rt/display/GlowFilter.h"

#include "rt/display/BlurFilter.h"
#include "rt/display/DropShadowFilter.h"

namespace rt {

Rectangle GlowFilter::margin() const {
    if (inner) return {};
    double rx = BlurFilter::reach(blurX, quality), ry = BlurFilter::reach(blurY, quality);
    return {rx, ry, rx, ry};
}

void GlowFilter::apply(const BitmapData& source, BitmapData& dest) const {
    DropShadowFilter::shadow(source, dest, 0, 0, color, alpha, blurX, blurY, strength, quality, inner,
                             knockout, false);
}

}  // namespace rt
