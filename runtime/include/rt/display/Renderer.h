// Draws the stage into a frame buffer with Cairo. Only what changed since the last frame is drawn
// again; transformed and filtered subtrees are drawn once into cached pictures until they change.
#pragma once

#include <memory>
#include <vector>

#include "rt/display/BitmapData.h"
#include "rt/display/Geometry.h"

namespace rt {

class Stage;
class DisplayObject;

class Renderer {
public:
    Renderer();
    ~Renderer();
    /// Renders the stage into `frame` (resized to the stage size when it differs). Returns the
    /// regions that changed (empty when nothing did), so a backend can present only those.
    std::vector<Rectangle> render(Stage& stage, BitmapData& frame);
    /// Draws one object and its subtree through `matrix` onto `target` (BitmapData::draw uses this).
    static void drawObject(const DisplayObject& object, BitmapData& target, const Matrix& matrix,
                           const ColorTransform* ct = nullptr, const Rectangle* clip = nullptr, bool smoothing = true);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
