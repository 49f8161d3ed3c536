// The stage: size, scaling to the screen, frame rate, orientation and focus.
#include "rt/display/Stage.h"

#include <algorithm>

#include "rt/core/Runtime.h"

namespace rt {

// Keeps two sizes, the content's own and the window's, and hands one of them to `report`, which
// stores it as the stage size and asks for a redraw and a resize event only if it changed.
// `stageToScreen` works out the mapping afresh on each call from those sizes, the scale mode and
// the alignment letters. The frame rate is not held here: it is read from and written to the
// current runtime.
std::shared_ptr<Stage> Stage::create(int width, int height) {
    auto stage = std::shared_ptr<Stage>(new Stage(width, height));
    stage->stage_ = stage;
    // One stage per runtime: a stage made while a runtime runs becomes its stage.
    if (auto* rt = Runtime::currentOrNull()) rt->setStage(stage);
    return stage;
}

Stage::Stage(int width, int height)
    : stageWidth_(std::max(0, width)),
      stageHeight_(std::max(0, height)),
      contentWidth_(stageWidth_),
      contentHeight_(stageHeight_),
      screenWidth_(std::max(0, width)),
      screenHeight_(std::max(0, height)) {
    setName("stage");
}

void Stage::setStageSize(int width, int height) {
    contentWidth_ = std::max(0, width);
    contentHeight_ = std::max(0, height);
    report(contentWidth_, contentHeight_);
}

void Stage::report(int width, int height) {
    if (width == stageWidth_ && height == stageHeight_) return;
    stageWidth_ = width;
    stageHeight_ = height;
    needsRedraw_ = true;
    invalidate();
    dispatchEvent(Event::RESIZE);
}

void Stage::setScreenSize(int width, int height) {
    screenWidth_ = std::max(0, width);
    screenHeight_ = std::max(0, height);
    // In the other modes the stage size stays put and no resize is sent; the next `stageToScreen`
    // call picks up the new window size.
    if (scaleMode_ == StageScaleMode::NoScale) report(screenWidth_, screenHeight_);
}

void Stage::setScaleMode(StageScaleMode m) {
    if (m == scaleMode_) return;
    scaleMode_ = m;
    // Unscaled, the stage is as large as the window; every other mode maps the content's own size.
    if (m == StageScaleMode::NoScale)
        report(screenWidth_, screenHeight_);
    else
        report(contentWidth_, contentHeight_);
}
void Stage::setAlign(std::string a) {
    // `stageToScreen` looks for capital letters only. The unsigned parameter matters because
    // `toupper` is undefined for negative values.
    std::transform(a.begin(), a.end(), a.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    align_ = std::move(a);
}

void Stage::setColor(uint32_t rgb) {
    // The top byte is dropped before comparing, so 0xFF123456 and 0x123456 count as the same
    // colour.
    if ((rgb & 0xFFFFFF) == color_) return;
    color_ = rgb & 0xFFFFFF;
    needsRedraw_ = true;
    invalidate();
}

double Stage::frameRate() const {
    auto* rt = Runtime::currentOrNull();
    return rt ? rt->frameRate() : 0;
}

void Stage::setFrameRate(double fps) {
    // A rate of 0 becomes 0.01; with no current runtime the call does nothing.
    if (auto* rt = Runtime::currentOrNull()) rt->setFrameRate(std::clamp(fps, 0.01, 1000.0));
}

void Stage::setOrientation(StageOrientation o) {
    static const char* names[] = {"default", "rotatedLeft", "rotatedRight", "upsideDown", "unknown"};
    Event changing("orientationChanging", false, true);
    changing.data = Value(std::string(names[static_cast<int>(o)]));
    // A false result leaves `orientation_` as it was and skips the second event.
    if (!dispatchEvent(changing)) return;
    orientation_ = o;
    Event changed("orientationChange");
    changed.data = Value(std::string(names[static_cast<int>(o)]));
    dispatchEvent(changed);
}

void Stage::setDisplayState(std::string s) {
    if (s != "normal" && s != "fullScreen" && s != "fullScreenInteractive") return;
    if (s == displayState_) return;
    displayState_ = std::move(s);
    Event e(Event::FULLSCREEN);
    e.data = Value(displayState_ != "normal");
    dispatchEvent(e);
}

void Stage::setFocus(const std::shared_ptr<DisplayObject>& f) {
    auto old = focus_.lock();
    if (old == f) return;
    // Stored before either event, so listeners already find the new focus in place.
    focus_ = f;
    if (old) old->dispatchEvent("focusOut", true);
    if (f) f->dispatchEvent("focusIn", true);
}

Matrix Stage::stageToScreen() const {
    // An empty stage would divide by zero below.
    if (stageWidth_ <= 0 || stageHeight_ <= 0) return {};
    double sx = static_cast<double>(screenWidth_) / stageWidth_;
    double sy = static_cast<double>(screenHeight_) / stageHeight_;
    switch (scaleMode_) {
        case StageScaleMode::ShowAll:
            // An 800x600 stage in a 1600x900 window has ratios 2 and 1.5: ShowAll takes 1.5 and
            // leaves 400 spare across, while NoBorder takes 2 and overflows by 300 down.
            sx = sy = std::min(sx, sy);
            break;
        case StageScaleMode::NoBorder:
            sx = sy = std::max(sx, sy);
            break;
        case StageScaleMode::NoScale:
            sx = sy = 1;
            break;
        case StageScaleMode::ExactFit:
            break;
    }
    double spareX = screenWidth_ - stageWidth_ * sx, spareY = screenHeight_ - stageHeight_ * sy;
    bool left = align_.find('L') != std::string::npos, right = align_.find('R') != std::string::npos;
    bool top = align_.find('T') != std::string::npos, bottom = align_.find('B') != std::string::npos;
    // Spare space may be negative, in which case centring crops both sides equally: -300 gives an
    // offset of -150. Left wins if both L and R are present.
    double tx = left ? 0 : right ? spareX : spareX / 2;
    double ty = top ? 0 : bottom ? spareY : spareY / 2;
    return {sx, 0, 0, sy, tx, ty};
}

}  // namespace rt
