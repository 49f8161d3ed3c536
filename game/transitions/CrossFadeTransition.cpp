/*
 * Stacks both screens' pictures once in run() and then changes only the upper one's alpha, until
 * removeLayers() drops them.
 */
#include "transitions/CrossFadeTransition.h"

#include "transitions/TransitionManager.h"

namespace wrenfold::transitions {

void CrossFadeTransition::run() {
    auto manager = transitionManager();
    if (!manager) return;
    start(durationOf(manager->transitionTime, 1000));
    newLayer_ = addLayer(opaqueWhereItIs(manager->bitmap2()), true);
    // Added last so that it lies on top; beneath the new picture its fading would not show.
    oldLayer_ = addLayer(manager->bitmap1(), true);
}

void CrossFadeTransition::drawFrame(double p) { oldLayer_->setAlpha(1 - cubicInterpolate(p)); }

void CrossFadeTransition::removeLayers() {
    removeLayer(oldLayer_);
    removeLayer(newLayer_);
    oldLayer_ = newLayer_ = nullptr;
}

}  // namespace wrenfold::transitions
