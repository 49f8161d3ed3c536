// What a display object draws into: a Cairo context already set to the object's concatenated
// transform, plus the colour transform and alpha in effect (the renderer applies them to the group).
#pragma once

#include <cairo.h>

#include "CairoPixels.h"
#include "rt/display/Geometry.h"

namespace rt {

namespace detail {
class DirectTarget;
/// Where a Cairo context for a surface comes from when something first draws through Cairo.
class CairoSource {
public:
    virtual cairo_t* cairo() = 0;

protected:
    ~CairoSource() = default;
};
}  // namespace detail

class RenderContext {
public:
    /// Content draws through `cr` as it is set.
    explicit RenderContext(cairo_t* cr) : cr_(cr) {}
    /// Content draws through `cr` set to `m` and clipped to `clip` (surface pixels) when given:
    /// that state is set (and put back when the context goes) only if the content asks for Cairo,
    /// so that a picture composited through `direct` costs Cairo nothing.
    RenderContext(detail::CairoSource& source, const Matrix& m, const detail::IRect* clip,
                  detail::DirectTarget* direct, const detail::IRect& limit)
        : matrix(m), source_(&source), direct_(direct), limit_(limit), pending_(true), clipped_(clip != nullptr) {
        if (clip) clip_ = *clip;
    }
    ~RenderContext() {
        if (saved_) cairo_restore(cr_);
    }
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    /// Drawing happens in the object's local space; the renderer saves and restores around each object.
    cairo_t* cairo() const {
        if (pending_) apply();
        return cr_;
    }
    /// Where a picture at a whole-pixel offset may be composited straight onto the pixels (null when
    /// the content draws only through Cairo); `directLimit` is the part of the surface it may touch
    /// besides the target's clip.
    detail::DirectTarget* direct() const { return direct_; }
    const detail::IRect& directLimit() const { return limit_; }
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
    void apply() const {
        pending_ = false;
        saved_ = true;
        if (source_) cr_ = source_->cairo();
        cairo_save(cr_);
        if (clipped_) {
            cairo_identity_matrix(cr_);
            cairo_rectangle(cr_, clip_.x, clip_.y, clip_.w, clip_.h);
            cairo_clip(cr_);
        }
        cairo_matrix_t cm = detail::toCairo(matrix);
        cairo_set_matrix(cr_, &cm);
    }
    mutable cairo_t* cr_ = nullptr;
    detail::CairoSource* source_ = nullptr;
    detail::DirectTarget* direct_ = nullptr;
    detail::IRect limit_;
    detail::IRect clip_;
    mutable bool pending_ = false, saved_ = false;
    bool clipped_ = false;
};

}  // namespace rt
