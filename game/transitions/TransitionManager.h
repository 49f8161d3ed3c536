// The transition layer: plays a short animation from a picture of the screen being left to a
// picture of the screen being entered, then hides itself and tells whoever asked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/Event.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Sprite.h"
#include "transitions/Transitions.h"

namespace wrenfold::transitions {

///   auto layer = TransitionManager::create(0, 0, 600, 1024);   // on the stage, above the screens
///   auto before = layer->drawBitmapClean(*oldScreen);           // while the old screen is drawn
///   auto after = layer->drawBitmapClean(*newScreen);
///   layer->currentTransition = "fadeToBlack";
///   layer->addCompleteHandler(showTheNewScreen);
///   layer->doTransition(before, after);
class TransitionManager : public rt::Sprite {
public:
    /// A handler's identity is its pointer: one added twice runs twice, one removal takes out one.
    using CompleteHandler = std::shared_ptr<std::function<void(rt::Event*)>>;

    /// Placed at (x, y); `width` × `height` is the logical area (the native game size).
    static std::shared_ptr<TransitionManager> create(int x = 0, int y = 0, int width = 0, int height = 0);
    std::string className() const override { return "TransitionManager"; }

    /// Name of the transition to run; a name that is not registered runs the cross-fade.
    std::string currentTransition = "splitSlide";
    /// Seconds, for the transitions whose duration follows it.
    double transitionTime = 1;

    Transitions& transitions() { return transitions_; }
    const std::shared_ptr<rt::BitmapData>& bitmap1() const { return bitmap1_; }
    const std::shared_ptr<rt::BitmapData>& bitmap2() const { return bitmap2_; }
    /// The logical size; setting it only stores the value (cut to a whole number).
    int logicalWidth() const { return width_; }
    int logicalHeight() const { return height_; }
    void setLogicalWidth(double w);
    void setLogicalHeight(double h);
    /// The transition of the current or last run.
    const std::shared_ptr<ITransition>& runningTransition() const { return running_; }
    /// From `doTransition` until `complete`.
    bool isRunning() const { return active_; }

    void addCompleteHandler(const CompleteHandler& handler);
    void removeCompleteHandler(const CompleteHandler& handler);

    /// A picture of the stage's size, fully transparent, with `source` drawn in scaled from the
    /// logical area to the stage; the caller owns it.
    std::shared_ptr<rt::BitmapData> drawBitmapClean(const rt::DisplayObject& source) const;
    std::shared_ptr<rt::BitmapData> drawBitmapClean(const rt::BitmapData& source) const;
    /// Shows the layer and runs `currentTransition` from the old picture to the new one; frames follow.
    void doTransition(std::shared_ptr<rt::BitmapData> bitmap1, std::shared_ptr<rt::BitmapData> bitmap2);
    /// Ends a run: frames stop, the layer hides, the handlers run in order with `event`.
    void complete(rt::Event* event = nullptr);
    /// Ends a running transition at once, as if its time had passed.
    void endNow();

    TransitionManager() = default;

private:
    struct StageSize {
        int width, height;
    };
    StageSize stageSize() const;
    template <class Source>
    std::shared_ptr<rt::BitmapData> drawScaled(const Source& source) const;
    void startFrames();
    void stopFrames();
    void onFrame();

    Transitions transitions_;
    std::shared_ptr<rt::BitmapData> bitmap1_, bitmap2_;
    std::shared_ptr<ITransition> running_;
    std::vector<CompleteHandler> handlers_;
    int width_ = 0, height_ = 0;
    bool active_ = false;
    bool listening_ = false;
    unsigned runs_ = 0;
};

}  // namespace wrenfold::transitions
