// The root of the display list: its size, scaling, quality, frame rate, orientation, full screen
// and keyboard focus. One per runtime (`rt::Runtime::current().stage()`).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "rt/display/DisplayObjectContainer.h"

namespace rt {

class InteractiveObject;

enum class StageScaleMode { ShowAll, ExactFit, NoBorder, NoScale };
enum class StageQuality { Low, Medium, High, Best };
enum class StageOrientation { Default, RotatedLeft, RotatedRight, UpsideDown, Unknown };

class Stage : public DisplayObjectContainer {
public:
    static std::shared_ptr<Stage> create(int width, int height);
    std::string className() const override { return "Stage"; }

    /// Size of the stage in its own pixels (what the renderer draws): the content's size, and under
    /// NoScale the window's, so that unscaled content can lay itself out to the window.
    int stageWidth() const { return stageWidth_; }
    int stageHeight() const { return stageHeight_; }
    /// Sets the content's size (what the scaled modes map to the window) and the size the stage
    /// reports now, as a device's screen would; sends "resize" when that changes.
    void setStageSize(int width, int height);
    /// Size of the window or screen showing the stage (the backend scales the finished frame).
    /// Under NoScale the stage follows it and sends "resize".
    int fullScreenWidth() const { return screenWidth_; }
    int fullScreenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height);

    StageScaleMode scaleMode() const { return scaleMode_; }
    /// Switching to or from NoScale changes the stage's size (window or content) and sends "resize".
    void setScaleMode(StageScaleMode m);
    /// "", "T", "TL", "TR", "B", "BL", "BR", "L", "R" as the runtime spells them.
    const std::string& align() const { return align_; }
    void setAlign(std::string a);
    StageQuality quality() const { return quality_; }
    void setQuality(StageQuality q) { quality_ = q; }
    /// Frames per second; setting it changes the runtime's frame clock.
    double frameRate() const;
    void setFrameRate(double fps);
    StageOrientation orientation() const { return orientation_; }
    /// Sends "orientationChanging" (cancellable) then "orientationChange".
    void setOrientation(StageOrientation o);
    bool autoOrients() const { return autoOrients_; }
    void setAutoOrients(bool v) { autoOrients_ = v; }
    /// "normal", "fullScreen" or "fullScreenInteractive".
    const std::string& displayState() const { return displayState_; }
    void setDisplayState(std::string s);

    /// The object with keyboard focus (null: the stage itself).
    std::shared_ptr<DisplayObject> focus() const { return focus_.lock(); }
    void setFocus(const std::shared_ptr<DisplayObject>& f);

    /// Transform from stage pixels to window pixels under the scale mode and alignment.
    Matrix stageToScreen() const;

    /// Background colour 0xRRGGBB the frame is cleared to.
    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb);

    /// Whole-stage dirty flag the renderer reads and clears.
    bool needsRedraw() const { return needsRedraw_; }
    void setNeedsRedraw(bool v) { needsRedraw_ = v; }

private:
    Stage(int width, int height);
    // The size the stage reports; "resize" when it changes.
    void report(int width, int height);
    int stageWidth_, stageHeight_;
    int contentWidth_, contentHeight_;
    int screenWidth_, screenHeight_;
    StageScaleMode scaleMode_ = StageScaleMode::ShowAll;
    std::string align_;
    StageQuality quality_ = StageQuality::High;
    StageOrientation orientation_ = StageOrientation::Default;
    bool autoOrients_ = false;
    std::string displayState_ = "normal";
    std::weak_ptr<DisplayObject> focus_;
    bool needsRedraw_ = true;
    uint32_t color_ = 0xFFFFFF;
};

using StagePtr = std::shared_ptr<Stage>;

}  // namespace rt
