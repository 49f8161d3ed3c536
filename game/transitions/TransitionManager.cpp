/*
 * Takes a run from two pictures to its complete handlers. `drawBitmapClean` paints a screen at
 * stage size; `doTransition` keeps both pictures where the chosen transition can read them, scales
 * the layer to the logical area and listens for frames. Frames go to the transition's `update`,
 * which at the end of the run calls back into `complete`; `endNow` gets there through `finish`. So
 * `complete` can run inside `doTransition`, `onFrame` or `endNow`, and its handlers may start
 * another run before that call returns.
 */
#include "transitions/TransitionManager.h"

#include <algorithm>
#include <cmath>

#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/display/Stage.h"

namespace wrenfold::transitions {

namespace {
constexpr const char* kTag = "TransitionManager";

// Clamped before the cast, since converting a double outside int's range is undefined; 600.9 gives
// 600, infinity gives 0.
int wholeNumber(double v) {
    return std::isfinite(v) ? static_cast<int>(std::clamp(std::trunc(v), -1e9, 1e9)) : 0;
}
}  // namespace

std::shared_ptr<TransitionManager> TransitionManager::create(int x, int y, int width, int height) {
    auto manager = std::make_shared<TransitionManager>();
    manager->setX(x);
    manager->setY(y);
    manager->width_ = width;
    manager->height_ = height;
    manager->transitions_.registerManager(manager);
    return manager;
}

void TransitionManager::setLogicalWidth(double w) { width_ = wholeNumber(w); }
void TransitionManager::setLogicalHeight(double h) { height_ = wholeNumber(h); }

void TransitionManager::addCompleteHandler(const CompleteHandler& handler) {
    if (handler) handlers_.push_back(handler);
}

void TransitionManager::removeCompleteHandler(const CompleteHandler& handler) {
    auto it = std::find(handlers_.begin(), handlers_.end(), handler);
    if (it != handlers_.end()) handlers_.erase(it);
}

TransitionManager::StageSize TransitionManager::stageSize() const {
    // Off the stage there is no stage size to take pictures at: the logical size stands in.
    if (auto st = stage()) return {st->stageWidth(), st->stageHeight()};
    return {std::max(width_, 0), std::max(height_, 0)};
}

template <class Source>
std::shared_ptr<rt::BitmapData> TransitionManager::drawScaled(const Source& source) const {
    auto [sw, sh] = stageSize();
    auto picture = std::make_shared<rt::BitmapData>(sw, sh, true, 0x00000000);
    // A zero logical area scales to nothing: the picture stays empty.
    if (width_ > 0 && height_ > 0)
        picture->draw(
            source, rt::Matrix::scaling(static_cast<double>(sw) / width_, static_cast<double>(sh) / height_));
    return picture;
}

std::shared_ptr<rt::BitmapData> TransitionManager::drawBitmapClean(const rt::DisplayObject& source) const {
    return drawScaled(source);
}

std::shared_ptr<rt::BitmapData> TransitionManager::drawBitmapClean(const rt::BitmapData& source) const {
    return drawScaled(source);
}

void TransitionManager::doTransition(std::shared_ptr<rt::BitmapData> bitmap1,
                                     std::shared_ptr<rt::BitmapData> bitmap2) {
    setVisible(true);
    auto [sw, sh] = stageSize();
    // The pictures are in stage pixels, so the layer is scaled back to the logical area: a logical
    // width of 600 on a stage 1200 wide gives 0.5, undoing the factor 2 of `drawScaled`.
    setScaleX(sw > 0 ? static_cast<double>(width_) / sw : 0);
    setScaleY(sh > 0 ? static_cast<double>(height_) / sh : 0);
    bitmap1_ = std::move(bitmap1);
    bitmap2_ = std::move(bitmap2);
    running_ = transitions_.get(currentTransition);
    if (!running_) running_ = transitions_.get("crossFade");
    active_ = true;
    ++runs_;
    if (!bitmap1_ || !bitmap2_ || !running_) {
        rt::logError(kTag, "a transition needs both pictures; it ends at once");
        complete();
        return;
    }
    running_->run();
    startFrames();
}

void TransitionManager::startFrames() {
    if (listening_) return;
    listening_ = true;
    rt::listen(*this, rt::Event::ENTER_FRAME, this, &TransitionManager::onFrame);
}

void TransitionManager::stopFrames() {
    if (!listening_) return;
    listening_ = false;
    rt::unlisten(*this, rt::Event::ENTER_FRAME, this, &TransitionManager::onFrame);
}

void TransitionManager::onFrame() {
    if (active_ && running_) running_->update();
}

void TransitionManager::complete(rt::Event* event) {
    // All state is reset before the handlers run, so a `doTransition` made by one of them is not
    // undone here.
    stopFrames();
    graphics().clear();
    setVisible(false);
    active_ = false;
    // A handler may add or remove handlers, or start the next run.
    auto handlers = handlers_;
    // The copy fixes this round: a handler removed by an earlier one still runs, one added waits
    // for the next `complete`.
    for (const auto& handler : handlers)
        if (*handler) (*handler)(event);
}

void TransitionManager::endNow() {
    if (!active_) return;
    // `active_` alone cannot tell this run from one begun by a handler during `finish`; the count,
    // gone from say 3 to 4, can.
    unsigned run = runs_;
    if (running_) running_->finish();
    // A transition of a caller's own that does not end on `finish` is ended here, layers and all
    // (unless a complete handler has already started the next run).
    if (active_ && runs_ == run) {
        removeChildren();
        complete();
    }
}

}  // namespace wrenfold::transitions
