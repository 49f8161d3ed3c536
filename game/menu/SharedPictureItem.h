// The item type "sharedPicture": a button showing a picture of the asset library framed to its box
// in one of six crop styles, the style taken from the game variable `sharedPictureCropStyle`.
#pragma once

#include <memory>

#include "menu/CustomButton.h"
#include "rt/display/Geometry.h"

namespace wrenfold::menu {

class SharedPictureItem : public CustomButton {
public:
    using CustomButton::CustomButton;
    std::string className() const override { return "SharedPictureItem"; }

    /// The framed picture exactly as shown (box-sized), or null when none is shown.
    const std::shared_ptr<rt::BitmapData>& framed() const { return framed_; }
    double cropStyle() const { return cropStyle_; }
    const rt::Rectangle& rect1() const { return rect1_; }
    const rt::Rectangle& rect2() const { return rect2_; }
    bool useAlternateFraming() const { return useAlternateFraming_; }

    /// The picture framed to a box of `width` by `height` in `style`; null for a style outside 0..5.
    /// Pictures of about four by three take the alternate framing.
    static std::shared_ptr<rt::BitmapData> frame(const rt::BitmapData& picture, int width, int height,
                                                 double style, rt::Rectangle* rect1 = nullptr,
                                                 rt::Rectangle* rect2 = nullptr, bool* alternate = nullptr);

protected:
    void create() override;

private:
    double cropStyle_ = 0;
    rt::Rectangle rect1_, rect2_;
    double availableWidth_ = 0, availableHeight_ = 0;
    double xOffset_ = 0, yOffset_ = 0;
    bool useAlternateFraming_ = false;
    std::shared_ptr<rt::BitmapData> framed_;
};

}  // namespace wrenfold::menu
