// A container with its own vector drawing, a button mode and an optional hit area.
#pragma once

#include <memory>
#include <string>

#include "rt/display/DisplayObjectContainer.h"
#include "rt/display/Graphics.h"

namespace rt {

///   auto button = std::make_shared<rt::Sprite>();
///   button->graphics().beginFill(0x000000, 0);  // invisible but clickable
///   button->graphics().drawRect(0, 0, 80, 30);
///   button->setButtonMode(true);
class Sprite : public DisplayObjectContainer {
public:
    Sprite() : graphics_(this) {}
    std::string className() const override { return "Sprite"; }
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    /// When set, pointer hits on this sprite are decided by the hit area's shape instead of its own
    /// content and children.
    /// Held strongly, as the runtime does: a hit area need not be on the display list.
    std::shared_ptr<DisplayObject> hitArea() const { return hitArea_; }
    void setHitArea(std::shared_ptr<DisplayObject> area) {
        if (area != hitArea_) notePointerChange();
        hitArea_ = std::move(area);
    }

    Rectangle contentBounds() const override { return graphics_.bounds(); }
    bool hitTestContent(Point local, bool shapeFlag) const override;
    void renderContent(RenderContext& ctx) const override;
    bool copyContentInto(BitmapData& pic, int dx, int dy) const override { return graphics_.drawAsCopy(pic, dx, dy); }
    void prepareRender() override {
        if (graphics_.bitmapsChanged()) invalidate();
    }

private:
    Graphics graphics_;
    std::shared_ptr<DisplayObject> hitArea_;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace rt
