#include "transitions/CrossFadeTransition.h"

#include "transitions/TransitionManager.h"

namespace wrenfold::transitions {

void CrossFadeTransition::run() {
    auto manager = transitionManager();
    if (!manager) return;
    start(durationOf(manager->transitionTime, 1000));
    newLayer_ = addLayer(manager->bitmap2(), true);
    oldLayer_ = addLayer(manager->bitmap1(), true);
}

void CrossFadeTransition::update() {
    if (!oldLayer_) return;
    double p = progress();
    if (p > 1) {
        removeLayer(oldLayer_);
        removeLayer(newLayer_);
        oldLayer_ = newLayer_ = nullptr;
        endRun();
        return;
    }
    oldLayer_->setAlpha(1 - cubicInterpolate(p));
}

}  // namespace wrenfold::transitions
