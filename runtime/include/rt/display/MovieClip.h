// A Sprite with a timeline: frames numbered from 1, each showing its own display object, with
// optional frame scripts. A playing clip steps one frame per enter-frame and loops.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/display/Sprite.h"

namespace rt {

///   auto clip = std::make_shared<rt::MovieClip>();
///   clip->addFrame(pictureA);  clip->addFrame(pictureB);
///   clip->gotoAndStop(2);
class MovieClip : public Sprite {
public:
    MovieClip();
    /// The names this class answers to by name (shared by all its objects).
    static const BindingTable& bindings();
    std::string className() const override { return "MovieClip"; }

    /// Appends a frame showing `content` (null: an empty frame); returns its number.
    int addFrame(std::shared_ptr<DisplayObject> content = nullptr, std::string label = {});
    /// Runs when the playhead enters the frame.
    void addFrameScript(int frame, std::function<void()> script);

    int currentFrame() const { return current_; }
    int totalFrames() const { return static_cast<int>(frames_.size()); }
    bool isPlaying() const { return playing_; }
    const std::string& currentLabel() const;

    void play();
    void stop();
    /// Frame numbers are clamped to 1..totalFrames; an unknown label raises rt::Error 2109.
    void gotoAndStop(int frame);
    void gotoAndPlay(int frame);
    void gotoAndStop(const std::string& label);
    void gotoAndPlay(const std::string& label);
    void nextFrame();
    void prevFrame();

private:
    struct Frame {
        std::shared_ptr<DisplayObject> content;
        std::string label;
    };
    void show(int frame);
    int frameOfLabel(const std::string& label) const;
    void onEnterFrame();

    std::vector<Frame> frames_;
    std::map<int, std::function<void()>> scripts_;
    std::shared_ptr<DisplayObject> shown_;
    int current_ = 0;
    bool playing_ = true;
};

using MovieClipPtr = std::shared_ptr<MovieClip>;

}  // namespace rt
