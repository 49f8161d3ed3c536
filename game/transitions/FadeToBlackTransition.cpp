#include "transitions/FadeToBlackTransition.h"

#include "transitions/TransitionManager.h"

namespace wrenfold::transitions {

void FadeToBlackTransition::run() {
    auto manager = transitionManager();
    if (!manager) return;
    start(durationOf(manager->transitionTime, 1000));
    const auto& before = *manager->bitmap1();
    base_ = before.clone();
    scratch_ = std::make_shared<rt::BitmapData>(before.width(), before.height(), true, 0x00000000);
    layer_ = addLayer(base_, false);
}

void FadeToBlackTransition::update() {
    auto manager = transitionManager();
    if (!manager || !layer_) return;
    double p = progress();
    if (p > 1) {
        removeLayer(layer_);
        layer_ = nullptr;
        endRun();
        return;
    }
    base_->fillRect(base_->rect(), 0xFF000000);
    double e = cubicInterpolate(p);
    if (e < 0.5)
        blendFaded(*base_, *scratch_, *manager->bitmap1(), 1 - 2 * e);
    else
        blendFaded(*base_, *scratch_, *manager->bitmap2(), 2 * (e - 0.5));
}

}  // namespace wrenfold::transitions
