/*
 * Drives a run from the clock: `start` notes the time, and each `update` turns the time elapsed
 * into progress and either draws a frame or ends the run. `finish` has no ending of its own; it
 * makes the progress read as infinite and goes through `update`. Once the manager is gone, updates
 * do nothing.
 */
#include "transitions/TransitionBase.h"

#include <algorithm>
#include <cmath>

#include "rt/core/Runtime.h"
#include "transitions/TransitionManager.h"

namespace wrenfold::transitions {

double TransitionBase::cubicInterpolate(double t) {
    // The halves mirror each other and meet at 0.5: t = 0.25 gives 0.0625, t = 0.75 gives 0.9375.
    if (t < 0.5) return 4 * t * t * t;
    double u = t - 1;
    return 1 + 4 * u * u * u;
}

double TransitionBase::quadInterpolate(double t) {
    if (t < 0.5) return 2 * t * t;
    double u = 1 - t;
    return 1 - 2 * u * u;
}

int TransitionBase::durationOf(double seconds, double factor) {
    double ms = seconds * factor;
    if (!std::isfinite(ms)) return 0;
    return static_cast<int>(std::clamp(std::trunc(ms), -1e9, 1e9));
}

void TransitionBase::start(int durationMs) {
    durationMs_ = durationMs;
    startMs_ = rt::Runtime::current().getTimer();
    finishing_ = false;
    running_ = true;
}

void TransitionBase::update() {
    if (!running_ || !transitionManager()) return;
    beginFrame();
    double p = progress();
    // Progress of exactly 1 still draws; a late frame at 1.02 ends the run undrawn, so the picture
    // for p = 1 may never be shown.
    if (p <= 1) {
        drawFrame(p);
        return;
    }
    // Cleared before `endRun`: a complete handler may call `start` on this same object, and
    // clearing it afterwards would stall that new run.
    running_ = false;
    removeLayers();
    endRun();
    afterComplete();
}

double TransitionBase::progress() const {
    // A duration of 0 or below would give no progress or a negative one, and the run would never end.
    if (finishing_ || durationMs_ <= 0) return std::numeric_limits<double>::infinity();
    return (rt::Runtime::current().getTimer() - startMs_) / static_cast<double>(durationMs_);
}

void TransitionBase::finish() {
    finishing_ = true;
    update();
}

void TransitionBase::endRun() {
    if (auto manager = transitionManager()) manager->complete();
}

std::shared_ptr<rt::Bitmap> TransitionBase::addLayer(std::shared_ptr<rt::BitmapData> picture,
                                                     bool smoothing) {
    auto layer = std::make_shared<rt::Bitmap>(std::move(picture), rt::PixelSnapping::Auto, smoothing);
    if (auto manager = transitionManager()) manager->addChild(layer);
    return layer;
}

void TransitionBase::removeLayer(const std::shared_ptr<rt::DisplayObject>& layer) {
    if (layer) layer->removeFromParent();
}

std::shared_ptr<rt::BitmapData> TransitionBase::opaqueWhereItIs(const std::shared_ptr<rt::BitmapData>& picture) {
    if (!picture || !picture->transparent()) return picture;
    auto out = picture->opaqueClone();
    return out ? out : picture;
}

}  // namespace wrenfold::transitions
