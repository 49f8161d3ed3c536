#include "transitions/SlideLeftSplitTransition.h"

#include <cmath>

#include "transitions/TransitionManager.h"

namespace wrenfold::transitions {

namespace {
constexpr int kDurationMs = 2000;
constexpr double kMargin = 2;  // the seam: the two columns either side of the centre line stay black
}  // namespace

void SlideLeftSplitTransition::run() {
    auto manager = transitionManager();
    if (!manager) return;
    start(kDurationMs);
    const auto& before = *manager->bitmap1();
    const auto& after = *manager->bitmap2();
    // Whole pixels throughout: a fractional rectangle would be widened into the seam.
    double w = std::floor(before.width() / 2.0) * 2, h = before.height();
    double half = w / 2 - 1;
    base_ = before.clone();
    // Each strip holds a half of the old screen followed by the same half of the new one.
    leftStrip_ = before.clone();
    leftStrip_->copyPixels(after, {0, 0, half, h}, {w / 2 - kMargin, 0});
    rightStrip_ = before.clone();
    rightStrip_->copyPixels(before, {w / 2 + 1, 0, half, h}, {0, 0});
    rightStrip_->copyPixels(after, {w / 2 + 1, 0, half, h}, {w / 2 - kMargin, 0});
    window_ = {0, 0, half, h};
    opaqueStrips_ = leftStrip_->opaque() && rightStrip_->opaque();
    layer_ = addLayer(base_, false);
}

void SlideLeftSplitTransition::drawFrame(double p) {
    double w = std::floor(base_->width() / 2.0) * 2;
    window_.x = std::floor(cubicInterpolate(p) * (w / 2 - kMargin));
    if (opaqueStrips_) {
        // Opaque strips cover all but the seam (and an odd last column) whatever black is under them.
        double h = base_->height();
        base_->fillRect({w / 2 - kMargin + 1, 0, kMargin, h}, 0xFF000000);
        base_->fillRect({w, 0, base_->width() - w, h}, 0xFF000000);
    } else {
        base_->fillRect(base_->rect(), 0xFF000000);
    }
    base_->copyPixels(*leftStrip_, window_, {0, 0}, true);
    base_->copyPixels(*rightStrip_, window_, {w / 2 + 1, 0}, true);
}

void SlideLeftSplitTransition::removeLayers() {
    removeLayer(layer_);
    layer_ = nullptr;
}

}  // namespace wrenfold::transitions
