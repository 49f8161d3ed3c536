/*
 * Fades a single picture layer out and in over a black shape. run() stacks the two, drawFrame()
 * swaps the layer's picture at half the eased time, and removeLayers() drops both.
 */
#include "transitions/FadeToBlackTransition.h"

#include "transitions/TransitionManager.h"

namespace wrenfold::transitions {

void FadeToBlackTransition::run() {
    auto manager = transitionManager();
    if (!manager) return;
    start(durationOf(manager->transitionTime, 1000));
    const auto& before = manager->bitmap1();
    black_ = std::make_shared<rt::Shape>();
    black_->graphics().beginFill(0x000000);
    black_->graphics().drawRect(0, 0, before->width(), before->height());
    black_->graphics().endFill();
    manager->addChild(black_);
    face_ = addLayer(before, false);
}

void FadeToBlackTransition::drawFrame(double p) {
    auto manager = transitionManager();
    double e = cubicInterpolate(p);
    bool leaving = e < 0.5;
    const auto& picture = leaving ? manager->bitmap1() : manager->bitmap2();
    if (face_->bitmapData() != picture) face_->setBitmapData(picture);
    // Alpha falls from 1 to 0, then rises again: e = 0.25 and e = 0.75 both give 0.5. It is 0 at e
    // = 0.5, which hides the swap.
    face_->setAlpha(leaving ? 1 - 2 * e : 2 * (e - 0.5));
}

void FadeToBlackTransition::removeLayers() {
    removeLayer(face_);
    removeLayer(black_);
    face_ = nullptr;
    black_ = nullptr;
}

}  // namespace wrenfold::transitions
