// One cell of a level selector: the level's thumbnail, darkened and deaf to the pointer while the
// level is locked; a click on an open one starts a new game at that level.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "EmulatedMouseClickInterface.h"
#include "rt/display/Sprite.h"

namespace rt {
class Bitmap;
class BitmapData;
class Shape;
}  // namespace rt

namespace wrenfold::menu {

///   auto thumb = SceneThumb::create(3, false);
///   thumb->receiveBitmapData(pixels);   // locked beyond highestSceneReached
///   thumb->constrain(134.29, 155);
class SceneThumb : public rt::Sprite, public EmulatedMouseClickInterface {
public:
    static std::shared_ptr<SceneThumb> create(int id, bool mirrorMode);
    std::string className() const override { return "SceneThumb"; }

    void receiveBitmapData(const std::shared_ptr<rt::BitmapData>& pixels);
    void constrain(double maxWidth, double maxHeight);
    void enable();
    /// Stops the pointer and shades the thumb under a padlock.
    void disable();
    void mouseClick();
    /// Called with the thumb's level when the pointer comes over it while it is open.
    void setOnPointerOver(std::function<void(int)> call) { onPointerOver_ = std::move(call); }
    void mouseIn();
    void mouseOut();
    void stopListening();
    /// False when the object or any container above it is hidden or fully transparent.
    static bool isVisible(const rt::DisplayObject& object);
    /// The emulated click: refused while locked or unseen; the point is not tested.
    bool registerClick(double x, double y) override;
    void dispose();
    /// The emulated cursor's hover: the thumb under it becomes the active item.
    void checkEmulatedCursor();

    int myID() const { return myID_; }
    bool locked() const { return locked_; }
    bool active() const { return active_; }
    bool mouseIsOver() const { return mouseIsOver_; }
    double myWidth() const { return myWidth_; }
    double myHeight() const { return myHeight_; }
    const std::shared_ptr<rt::BitmapData>& myBitmapData() const { return myBitmapData_; }
    const std::shared_ptr<rt::Sprite>& overlay() const { return overlay_; }

    SceneThumb() = default;

    /// How dark a locked thumb's shade is: the scene still shows through it.
    static constexpr double kLockedShade = 0.6;

private:
    void drawLock();
    std::shared_ptr<rt::BitmapData> myBitmapData_;
    std::shared_ptr<rt::Bitmap> myBitmap1_, myBitmap2_;
    int myID_ = 0;
    std::shared_ptr<rt::Sprite> overlay_;
    double myWidth_ = 0, myHeight_ = 0;
    bool mirrorMode_ = false;
    bool locked_ = true;
    bool active_ = false;
    bool mouseIsOver_ = false;
    double maxDisplayWidth_ = 0, maxDisplayHeight_ = 0;
    bool emulatedMouse_ = false;
    std::function<void(int)> onPointerOver_;
};

}  // namespace wrenfold::menu
