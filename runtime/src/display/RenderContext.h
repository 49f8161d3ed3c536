// What a display object draws into: a Cairo context already set to the object's concatenated
// transform, plus the colour transform and alpha in effect (the renderer applies them to the group).
#pragma once

#include <cairo.h>

#include "rt/display/Geometry.h"

namespace rt {

class RenderContext {
public:
    explicit RenderContext(cairo_t* cr) : cr_(cr) {}
    /// Drawing happens in the object's local space; the renderer saves and restores around each object.
    cairo_t* cairo() const { return cr_; }
    /// Colour transform accumulated from the ancestors and the object itself. The renderer applies it
    /// to what the content draws, so content types draw their own colours and only read it.
    ColorTransform colorTransform;
    /// Transform from the object's local space into the surface being drawn.
    Matrix matrix;
    /// Opacity the content paints with, for content that takes it (see DisplayObject::contentTakesAlpha).
    double alpha = 1;
    /// Pictures are smoothed when scaled or turned, whatever their own setting (a picture's draw
    /// asked for it).
    bool smoothPictures = false;

private:
    cairo_t* cr_;
};

}  // namespace rt
