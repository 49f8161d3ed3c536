#include "transitions/PageTurnHTransition.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "rt/display/Stage.h"
#include "transitions/PageV.h"
#include "transitions/TransitionManager.h"

namespace wrenfold::transitions {

namespace {
constexpr int kDurationMs = 1700;
constexpr double kRadiansPerDegree = 0.0174532;  // the turn's own constant, a little short of pi / 180
constexpr double kFieldOfView = 25;
}  // namespace

std::array<double, 5> PageTurnHTransition::stripAngles(double a) {
    // Each strip further out is bent more while the page lifts; past about 115.7 degrees the outer
    // strips lag, and from 140 degrees the whole page settles flat onto the far half.
    double k = a > 65 ? 1.25 - (a - 65) / (140 - 65) * 0.37 : 1.25;
    std::array<double, 5> c{};
    c[0] = -a * kRadiansPerDegree;
    for (size_t i = 1; i < c.size(); ++i) c[i] = c[i - 1] * k;
    if (a >= 140) {
        double f = (a - 140) / (180 - 140);
        for (auto& ci : c) ci -= (180 * kRadiansPerDegree - std::abs(ci)) * f;
    }
    for (size_t i = c.size() - 1; i >= 1; --i) c[i] -= c[i - 1];
    return c;
}

void PageTurnHTransition::run() {
    auto manager = transitionManager();
    if (!manager) return;
    start(kDurationMs);
    const auto& before = manager->bitmap1();
    const auto& after = manager->bitmap2();
    double w = before->width(), h = before->height();
    // An opaque underlay hides the frame: the renderer neither clears it first nor blends onto it.
    // Half of the new screen goes into it at the first frame, so only when both screens are opaque.
    auto under = after->opaque() ? opaqueWhereItIs(before) : before;
    if (under == before) under = before->clone();
    underlay_ = std::make_shared<rt::Bitmap>(under, rt::PixelSnapping::Auto, true);
    firstFrame_ = true;
    if (vertical_) {
        chain_ = PageV::create(before, after);
        chain_->setY(h / 2);
    } else {
        chain_ = Page::create(before, after);
        chain_->setX(w / 2);
    }
    manager->addChild(underlay_);
    manager->addChild(chain_);
    auto st = manager->stage();
    double sw = st ? st->stageWidth() : w, sh = st ? st->stageHeight() : h;
    rt::PerspectiveProjection projection;
    projection.fieldOfView = kFieldOfView;
    projection.projectionCenter = rt::Point{sw / 2, sh / 2};
    // It stays after the run and shapes later flips too.
    manager->setPerspectiveProjection(projection);
}

void PageTurnHTransition::beginFrame() {
    if (!firstFrame_) return;
    // Under the page the new half is already in place, even when this first frame ends the run.
    const auto& after = *transitionManager()->bitmap2();
    double w = after.width(), h = after.height();
    auto& under = *underlay_->bitmapData();
    if (vertical_)
        under.copyPixels(after, {0, h / 2, w, h / 2}, {0, h / 2});
    else
        under.copyPixels(after, {w / 2, 0, w / 2, h}, {w / 2, 0});
    firstFrame_ = false;
}

void PageTurnHTransition::drawFrame(double p) {
    double a = std::clamp(quadInterpolate(p) * 180, 0.0, 180.0);
    auto angles = stripAngles(a);
    std::deque<double> list(angles.begin(), angles.end());
    chain_->update(list);
}

void PageTurnHTransition::removeLayers() {
    removeLayer(chain_);
    removeLayer(underlay_);
    chain_ = nullptr;
    underlay_ = nullptr;
}

}  // namespace wrenfold::transitions
