#include "transitions/FlipPlane3dTransition.h"

#include "transitions/TransitionManager.h"

namespace wrenfold::transitions {

void FlipPlane3dTransition::run() {
    auto manager = transitionManager();
    if (!manager) return;
    start(durationOf(manager->transitionTime, 1000));
    picture_ = manager->bitmap1()->clone();
    double h = picture_->height();
    face_ = std::make_shared<rt::Bitmap>(picture_, rt::PixelSnapping::Auto, true);
    face_->setY(-h / 2);
    pivot_ = std::make_shared<rt::Sprite>();
    pivot_->setY(h / 2);
    pivot_->addChild(face_);
    manager->addChild(pivot_);
    switched_ = false;
}

void FlipPlane3dTransition::drawFrame(double p) {
    double e = cubicInterpolate(p);
    if (!switched_ && e > 0.5) {
        // Past edge-on the back of the plane faces the viewer: the mirrored picture reads upright.
        const auto& after = *transitionManager()->bitmap2();
        picture_->copyPixels(after, after.rect(), {0, 0});
        face_->setScaleY(-1);
        face_->setY(picture_->height() / 2.0);
        switched_ = true;
    }
    pivot_->setRotationX(e * 180);
}

void FlipPlane3dTransition::removeLayers() {
    removeLayer(pivot_);
    pivot_ = nullptr;
    face_ = nullptr;
}

}  // namespace wrenfold::transitions
