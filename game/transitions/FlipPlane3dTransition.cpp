#include "transitions/FlipPlane3dTransition.h"

#include "transitions/TransitionManager.h"

namespace wrenfold::transitions {

void FlipPlane3dTransition::run() {
    auto manager = transitionManager();
    if (!manager) return;
    start(durationOf(manager->transitionTime, 1000));
    // The face shows the screens' own pictures (nothing is drawn into them); when the new one is
    // another size it is copied into a picture of the old one's, as the face keeps its size.
    picture_ = manager->bitmap1();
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
        const auto& after = transitionManager()->bitmap2();
        if (after->width() == picture_->width() && after->height() == picture_->height()) {
            picture_ = after;
        } else {
            picture_ = picture_->clone();
            picture_->copyPixels(*after, after->rect(), {0, 0});
        }
        face_->setBitmapData(picture_);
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
