// A display object that only shows vector drawing; never an input target itself.
#pragma once

#include <memory>
#include <string>

#include "rt/display/DisplayObject.h"
#include "rt/display/Graphics.h"

namespace rt {

// Hands its bounds and direct pixel copies to one owned Graphics, which is built with a pointer
// back to the shape.
class Shape : public DisplayObject {
public:
    Shape() : graphics_(this) {}
    std::string className() const override { return "Shape"; }
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    Rectangle contentBounds() const override { return graphics_.bounds(); }
    bool hitTestContent(Point local, bool shapeFlag) const override;
    void renderContent(RenderContext& ctx) const override;
    bool copyContentInto(BitmapData& pic, int dx, int dy) const override { return graphics_.drawAsCopy(pic, dx, dy); }
    void prepareRender() override {
        // A bitmap used by the drawing can change without any call on this shape, and since only
        // changed objects are drawn again, the old picture would stay without this check.
        if (graphics_.bitmapsChanged()) invalidate();
    }

private:
    Graphics graphics_;
};

using ShapePtr = std::shared_ptr<Shape>;

}  // namespace rt
