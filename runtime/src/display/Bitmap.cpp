// Shows a shared picture, snapped to whole pixels when it is not scaled or rotated.
#include "rt/display/Bitmap.h"

#include <cmath>

#include "CairoPixels.h"
#include "display/RenderContext.h"

namespace rt {

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, PixelSnapping snapping, bool smoothing)
    : data_(std::move(data)),
      seenRevision_(data_ ? data_->revision() : 0),
      snapping_(snapping),
      smoothing_(smoothing) {
    bind(bindings());
}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> data) {
    if (data == data_) return;
    data_ = std::move(data);
    seenRevision_ = data_ ? data_->revision() : 0;
    invalidate();
}

void Bitmap::setSmoothing(bool v) {
    if (v == smoothing_) return;
    smoothing_ = v;
    invalidate();
}

void Bitmap::setPixelSnapping(PixelSnapping s) {
    if (s == snapping_) return;
    snapping_ = s;
    invalidate();
}

Rectangle Bitmap::contentBounds() const {
    if (!data_) return {};
    return data_->rect();
}

bool Bitmap::hitTestContent(Point local, bool) const { return contentBounds().contains(local.x, local.y); }

void Bitmap::prepareRender() {
    if (data_ && data_->revision() != seenRevision_) {
        seenRevision_ = data_->revision();
        invalidate();
    }
}

void Bitmap::renderContent(RenderContext& ctx) const {
    if (!data_ || data_->width() == 0 || data_->height() == 0) return;
    cairo_t* cr = ctx.cairo();
    cairo_save(cr);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    bool plain = m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0;
    if (snapping_ == PixelSnapping::Always || (snapping_ == PixelSnapping::Auto && plain)) {
        m.x0 = std::round(m.x0);
        m.y0 = std::round(m.y0);
        cairo_set_matrix(cr, &m);
    }
    auto surface = detail::sourceOf(*data_);
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             smoothing_ || ctx.smoothPictures ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    // Painting a bounded picture skips the polygon mask a filled rectangle would need when turned.
    if (ctx.alpha < 1)
        cairo_paint_with_alpha(cr, ctx.alpha);
    else
        cairo_paint(cr);
    cairo_restore(cr);
}

bool Bitmap::contentOpaque() const { return data_ && !data_->transparent() && data_->width() > 0 && data_->height() > 0; }

const BindingTable& Bitmap::bindings() {
    static const BindingTable table =
        Bindings<Bitmap>(DisplayObject::bindings()).field("smoothing", &Bitmap::smoothing, &Bitmap::setSmoothing).table();
    return table;
}

}  // namespace rt
