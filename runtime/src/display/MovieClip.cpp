// A sprite with numbered frames, each showing one display object, stepped on enter-frame.
#include "rt/display/MovieClip.h"

#include <algorithm>

#include "rt/core/Error.h"

namespace rt {

// Steps a one-based playhead over a list of frames and keeps the current frame's object attached
// as a child. The goto, step and enter-frame paths all end in show(), which clamps the number,
// swaps the child and then runs the frame's script. The goto and step methods set the playing flag
// before calling show(), so a script that calls play() or stop() has the last word.
MovieClip::MovieClip() {
    // The listener lives in this clip's own table, so it cannot outlive the clip.
    addEventListener(Event::ENTER_FRAME, [this](Event&) { onEnterFrame(); });
    bind(bindings());
}

int MovieClip::addFrame(std::shared_ptr<DisplayObject> content, std::string label) {
    frames_.push_back({std::move(content), std::move(label)});
    // While current_ is 0 no frame has been entered, so the first frame added is shown at once,
    // running any script already registered for frame 1.
    if (current_ == 0) show(1);
    return totalFrames();
}

// Registering runs nothing, even for the frame now showing: the script waits until show() next
// enters that frame from another. A second script for the same frame replaces the first.
void MovieClip::addFrameScript(int frame, std::function<void()> script) {
    scripts_[frame] = std::move(script);
}

const std::string& MovieClip::currentLabel() const {
    static const std::string none;
    // The label in effect is the last one at or before the playhead.
    for (int f = current_; f >= 1; --f)
        if (!frames_[static_cast<size_t>(f - 1)].label.empty())
            return frames_[static_cast<size_t>(f - 1)].label;
    return none;
}

void MovieClip::play() { playing_ = true; }
void MovieClip::stop() { playing_ = false; }

void MovieClip::gotoAndStop(int frame) {
    playing_ = false;
    show(frame);
}

void MovieClip::gotoAndPlay(int frame) {
    playing_ = true;
    show(frame);
}

// The label is looked up first, so an unknown one throws before the playing flag or the playhead
// changes.
void MovieClip::gotoAndStop(const std::string& label) { gotoAndStop(frameOfLabel(label)); }
void MovieClip::gotoAndPlay(const std::string& label) { gotoAndPlay(frameOfLabel(label)); }

void MovieClip::nextFrame() {
    playing_ = false;
    show(current_ + 1);
}

void MovieClip::prevFrame() {
    playing_ = false;
    show(current_ - 1);
}

int MovieClip::frameOfLabel(const std::string& label) const {
    // With duplicate labels the first frame wins; index 0 is frame 1.
    for (size_t i = 0; i < frames_.size(); ++i)
        if (frames_[i].label == label) return static_cast<int>(i) + 1;
    throw Error("Frame label " + label + " not found in scene.", 2109, "ArgumentError");
}

void MovieClip::show(int frame) {
    if (frames_.empty()) return;
    // With three frames, 9 becomes 3 and 0 becomes 1. nextFrame() on the last frame therefore hits
    // the equality test below and does not rerun its script.
    frame = std::clamp(frame, 1, totalFrames());
    if (frame == current_) return;
    current_ = frame;
    auto next = frames_[static_cast<size_t>(frame - 1)].content;
    if (next != shown_) {
        // The object may have been moved to another parent meanwhile, and is then left there.
        if (shown_ && shown_->parent().get() == this) removeChild(shown_);
        shown_ = next;
        // Index 0 keeps frame content beneath children added by other means.
        if (shown_) addChildAt(shown_, 0);
    }
    if (auto it = scripts_.find(frame); it != scripts_.end()) {
        auto script = it->second;  // a script may replace itself
        script();
    }
}

void MovieClip::onEnterFrame() {
    if (!playing_ || totalFrames() < 2) return;
    show(current_ >= totalFrames() ? 1 : current_ + 1);
}

const BindingTable& MovieClip::bindings() {
    // A frame is a label (text) or a number; without one, the first frame.
    auto frameOf = [](const Args& a) { return a.empty() ? Value(1) : a[0]; };
    // Built once and shared by all clips; the operations capture frameOf by value because the
    // table outlives this call.
    static const BindingTable table =
        Bindings<MovieClip>(Sprite::bindings())
            .readOnly("currentFrame", &MovieClip::currentFrame)
            .readOnly("totalFrames", &MovieClip::totalFrames)
            .operation("stop", &MovieClip::stop)
            .operation("play", &MovieClip::play)
            .operation("gotoAndStop",
                       [frameOf](MovieClip& clip, const Args& a) {
                           Value frame = frameOf(a);
                           if (frame.isString()) clip.gotoAndStop(frame.asString());
                           else clip.gotoAndStop(frame.toInt());
                           return Value();
                       })
            .operation("gotoAndPlay",
                       [frameOf](MovieClip& clip, const Args& a) {
                           Value frame = frameOf(a);
                           if (frame.isString()) clip.gotoAndPlay(frame.asString());
                           else clip.gotoAndPlay(frame.toInt());
                           return Value();
                       })
            .operation("nextFrame", &MovieClip::nextFrame)
            .operation("prevFrame", &MovieClip::prevFrame)
            .table();
    return table;
}

}  // namespace rt
