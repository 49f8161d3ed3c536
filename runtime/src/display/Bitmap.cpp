// Shows a shared picture, snapped to whole pixels when it is not scaled or rotated.
#include "rt/display/Bitmap.h"

#include <algorithm>
#include <cmath>

#include "CairoPixels.h"
#include "DirectPaint.h"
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
    const Matrix& m = ctx.matrix;
    bool plain = m.a == 1 && m.d == 1 && m.b == 0 && m.c == 0;
    bool snap = snapping_ == PixelSnapping::Always || (snapping_ == PixelSnapping::Auto && plain);
    if (plain && ctx.direct()) {
        // At a whole-pixel offset the picture's pixels are copied or blended as they are, whatever
        // the smoothing: composited straight, as Cairo would.
        double x = snap ? std::round(m.tx) : m.tx, y = snap ? std::round(m.ty) : m.ty;
        if (x == std::floor(x) && y == std::floor(y) && std::abs(x) < 1e8 && std::abs(y) < 1e8) {
            ctx.direct()->over(*data_, static_cast<int>(x), static_cast<int>(y), ctx.alpha < 1 ? ctx.alpha : 1,
                               ctx.directLimit());
            return;
        }
    }
    cairo_t* cr = ctx.cairo();
    cairo_save(cr);
    cairo_matrix_t cm;
    cairo_get_matrix(cr, &cm);
    if (snap) {
        cm.x0 = std::round(cm.x0);
        cm.y0 = std::round(cm.y0);
        cairo_set_matrix(cr, &cm);
    }
    bool bilinear = smoothing_ || ctx.smoothPictures;
    if (bilinear && !(plain && cm.x0 == std::floor(cm.x0) && cm.y0 == std::floor(cm.y0))) {
        // Sampled between texels, a scaled or turned picture would reach up to a texel past its
        // edges, where the renderer neither redraws it nor clears it: it paints inside the pixels
        // its rectangle covers, as it does drawn alone into a picture of that size.
        double xs[4] = {0, double(data_->width()), 0, double(data_->width())};
        double ys[4] = {0, 0, double(data_->height()), double(data_->height())};
        for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
        double x0 = std::floor(*std::min_element(xs, xs + 4)), x1 = std::ceil(*std::max_element(xs, xs + 4));
        double y0 = std::floor(*std::min_element(ys, ys + 4)), y1 = std::ceil(*std::max_element(ys, ys + 4));
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(cr);
        cairo_set_matrix(cr, &cm);
    }
    auto surface = detail::sourceOf(*data_);
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), bilinear ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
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
