// One thumbnail of a gallery: a picture under a black cover that lifts while the pointer is over it
// or while it is the chosen one; choosing it writes its value into its game variable.
#pragma once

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

///   auto thumb = ImageSelectorThumb::create(pixels, "galleryScene", "3");
///   thumb->sceneId = 3;
///   thumb->update();   // every frame: follows the variable
class ImageSelectorThumb : public rt::Sprite, public EmulatedMouseClickInterface {
public:
    static std::shared_ptr<ImageSelectorThumb> create(std::shared_ptr<rt::BitmapData> pixels, std::string varName,
                                                      std::string value);
    std::string className() const override { return "ImageSelectorThumb"; }

    void mouseOver();
    void mouseOut();
    /// Chooses this thumbnail: the variable takes its value and `selectedImageId` its `sceneId`.
    void selectItem();
    /// Follows the variable: its value selects the thumb, another value lets it go.
    void update();
    void constrain(double maxWidth, double maxHeight);
    /// The keyboard's cursor over the thumb hovers it and makes it the item Enter chooses.
    void checkEmulatedCursor();
    /// Enter on the thumb chooses it, while it is seen and not disabled; the point is not tested.
    bool registerClick(double x, double y) override;
    void disable();

    bool selected() const { return selected_; }
    const std::shared_ptr<rt::Shape>& cover() const { return cover_; }
    const std::string& value() const { return value_; }

    bool disabled = false;
    /// The picture this thumbnail stands for.
    int sceneId = 0;

    ImageSelectorThumb() = default;

private:
    void onState();
    void offState();

    std::string varName_;
    std::string value_;
    bool selected_ = false;
    bool cursorOver_ = false;
    std::shared_ptr<rt::BitmapData> myBitmapData_;
    std::shared_ptr<rt::Bitmap> picture_;
    std::shared_ptr<rt::Shape> cover_;
};

}  // namespace wrenfold::menu
