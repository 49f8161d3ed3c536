#include "transitions/CrossFadeTransition.h"

#include "transitions/TransitionManager.h"

namespace wrenfold::transitions {

void CrossFadeTransition::run() {
    auto manager = transitionManager();
    if (!manager) return;
    start(durationOf(manager->transitionTime, 1000));
    const auto& before = *manager->bitmap1();
    base_ = before.clone();
    scratch_ = std::make_shared<rt::BitmapData>(before.width(), before.height(), true, 0x00000000);
    layer_ = addLayer(base_, true);
}

void CrossFadeTransition::update() {
    auto manager = transitionManager();
    if (!manager || !layer_) return;
    double p = progress();
    if (p > 1) {
        removeLayer(layer_);
        layer_ = nullptr;
        endRun();
        return;
    }
    base_->copyPixels(*manager->bitmap2(), manager->bitmap2()->rect(), {0, 0});
    blendFaded(*base_, *scratch_, *manager->bitmap1(), 1 - cubicInterpolate(p));
}

}  // namespace wrenfold::transitions
