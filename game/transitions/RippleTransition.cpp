#include "transitions/RippleTransition.h"

#include <algorithm>

#include "rt/core/Listen.h"
#include "rt/core/Runtime.h"
#include "rt/input/MouseEvent.h"
#include "transitions/TransitionManager.h"

namespace wrenfold::transitions {

namespace {
constexpr double kStrength = 50;
constexpr double kScale = 16;
constexpr int kRandomDropSize = 50;
constexpr int kPointerDropSize = 30;
}  // namespace

RippleTransition::~RippleTransition() { stopFollowing(); }

void RippleTransition::run() {
    auto manager = transitionManager();
    if (!manager) return;
    start(durationOf(manager->transitionTime, 4000));
    // The cross-fade is drawn by the display list under the water's filter: no pixels are copied.
    water_ = std::make_shared<rt::Sprite>();
    // The new screen laid as the opaque picture it is lets the renderer displace both screens'
    // pixels itself, without a picture of the cross-fade; the old one, opaque too, is faded without
    // reading its alpha.
    water_->addChild(
        std::make_shared<rt::Bitmap>(opaqueWhereItIs(manager->bitmap2()), rt::PixelSnapping::Auto, true));
    oldLayer_ = std::make_shared<rt::Bitmap>(opaqueWhereItIs(manager->bitmap1()), rt::PixelSnapping::Auto, true);
    water_->addChild(oldLayer_);
    manager->addChild(water_);
    rippler_ = graphics::Rippler::create(water_, kStrength, kScale);
    pointer_.reset();
    followPointer(manager->stage());
}

void RippleTransition::followPointer(const std::shared_ptr<rt::Stage>& stage) {
    stopFollowing();
    if (!stage) return;
    stage_ = stage;
    // Moves aimed at anything on the stage pass the stage in the capture phase; those aimed at the
    // stage itself reach it at the target.
    rt::listen(*stage, rt::MouseEvent::MOUSE_MOVE, this, &RippleTransition::notePointer);
    rt::listen(*stage, rt::MouseEvent::MOUSE_MOVE, this, &RippleTransition::notePointer, true);
}

void RippleTransition::notePointer(rt::MouseEvent& move) { pointer_ = rt::Point{move.stageX, move.stageY}; }

void RippleTransition::stopFollowing() {
    if (auto stage = stage_.lock()) {
        rt::unlisten(*stage, rt::MouseEvent::MOUSE_MOVE, this, &RippleTransition::notePointer);
        rt::unlisten(*stage, rt::MouseEvent::MOUSE_MOVE, this, &RippleTransition::notePointer, true);
    }
    stage_.reset();
}

void RippleTransition::drawFrame(double p) {
    auto manager = transitionManager();
    if (p < 0.1) {
        auto& random = rt::Runtime::current().random();
        const auto& after = *manager->bitmap2();
        rippler_->drawRipple(random.nextInt(after.width()), random.nextInt(after.height()), kRandomDropSize,
                             1);
    }
    if (pointer_) {
        rt::Point local = manager->globalToLocal(*pointer_);
        rippler_->drawRipple(static_cast<int>(local.x), static_cast<int>(local.y), kPointerDropSize, 1);
    }
    if (p > 0.75) rippler_->present(std::max(1 - (p - 0.65) * 4, 0.0));
    oldLayer_->setAlpha(1 - cubicInterpolate(p));
}

void RippleTransition::removeLayers() {
    removeLayer(water_);
    water_ = nullptr;
    oldLayer_ = nullptr;
    stopFollowing();
    // Set aside: a complete handler may start the next run, whose water must survive this end.
    ending_ = std::move(rippler_);
}

void RippleTransition::afterComplete() {
    if (auto ending = std::move(ending_)) ending->destroy();
}

}  // namespace wrenfold::transitions
