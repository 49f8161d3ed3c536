// Vector drawing recorded as commands and replayed onto Cairo for painting, bounds and hits.
#include "rt/display/Graphics.h"

#include <cmath>
#include <cstring>

#include "CairoPixels.h"
#include "rt/display/DisplayObject.h"

namespace rt {
namespace {

// beginGradientFill builds its patterns to this size and createGradientBox scales by twice it, so
// both must keep using the same value or gradients would no longer fit their boxes.
constexpr double kGradientHalf = 819.2;  // the runtime's gradient box spans -819.2..819.2

// Takes colour as 0xRRGGBB with alpha apart. Alpha is clamped here, at paint time, so recorded
// commands may hold values outside 0..1.
void setRgba(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          std::clamp(alpha, 0.0, 1.0));
}

}  // namespace

// The single way into the command list, so the checks and the notices to cache and owner happen in
// one place. Only the numbers in `v` are checked: colour, alpha and gradient matrices have to be
// dealt with by the callers.
void Graphics::add(Command c) {
    for (double v : c.v)
        if (!std::isfinite(v)) return;  // a broken figure is left out, not drawn as garbage
    commands_.push_back(std::move(c));
    boundsValid_ = false;
    if (owner_) owner_->invalidate();
}

void Graphics::clear() {
    // With nothing recorded the cached bounds still hold and the owner has nothing to redraw, so
    // it is not invalidated.
    if (commands_.empty()) return;
    commands_.clear();
    boundsValid_ = false;
    if (owner_) owner_->invalidate();
}

void Graphics::beginFill(uint32_t rgb, double alpha) {
    Command c{Op::Fill};
    c.color = rgb & 0xFFFFFF;
    // Alpha is not part of `v`, so add() would let a NaN through; it counts as opaque instead.
    c.alpha = std::isfinite(alpha) ? alpha : 1.0;
    add(std::move(c));
}

void Graphics::beginGradientFill(GradientType type, std::vector<uint32_t> colors, std::vector<double> alphas,
                                 std::vector<double> ratios, const Matrix& matrix, SpreadMethod spread,
                                 double focalPointRatio) {
    // The radial pattern runs from a point at the focus to a circle around the origin. The focus
    // moves along the x axis only: a ratio of 0.5 puts it at 409.6.
    cairo_pattern_t* p =
        type == GradientType::Linear
            ? cairo_pattern_create_linear(-kGradientHalf, 0, kGradientHalf, 0)
            : cairo_pattern_create_radial(std::clamp(focalPointRatio, -1.0, 1.0) * kGradientHalf, 0, 0, 0, 0,
                                          kGradientHalf);
    // Lists of unequal length are cut to the shortest, so the loop never reads past the end of
    // one.
    size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
    for (size_t i = 0; i < n; ++i) {
        uint32_t rgb = colors[i];
        cairo_pattern_add_color_stop_rgba(p, std::clamp(ratios[i], 0.0, 255.0) / 255.0,
                                          ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                                          (rgb & 0xFF) / 255.0, std::clamp(alphas[i], 0.0, 1.0));
    }
    // Cairo's pattern matrix leads from the drawing to the pattern, the opposite way to `matrix`,
    // hence the inversion. A matrix that cannot be inverted, such as one with zero scale, leaves
    // the pattern at its identity matrix.
    cairo_matrix_t m = detail::toCairo(matrix);
    if (cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS) cairo_pattern_set_matrix(p, &m);
    cairo_pattern_set_extend(p, spread == SpreadMethod::Pad       ? CAIRO_EXTEND_PAD
                                : spread == SpreadMethod::Reflect ? CAIRO_EXTEND_REFLECT
                                                                  : CAIRO_EXTEND_REPEAT);
    Command c{Op::Gradient};
    // The command takes over the one reference Cairo handed out; copies of the command share it
    // and the last one destroys the pattern.
    c.pattern = std::shared_ptr<cairo_pattern_t>(p, cairo_pattern_destroy);
    add(std::move(c));
}

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix& matrix, bool repeat,
                               bool smooth) {
    // Without a bitmap the fill before must still end, or later shapes would go on being painted
    // with it.
    if (!bitmap) {
        endFill();
        return;
    }
    Command c{Op::BitmapFill};
    c.bitmap = std::move(bitmap);
    // Kept in `v` so that add() drops the whole command when a matrix entry is not finite.
    // replay() reads the entries back in this order.
    c.v[0] = matrix.a, c.v[1] = matrix.b, c.v[2] = matrix.c, c.v[3] = matrix.d, c.v[4] = matrix.tx,
    c.v[5] = matrix.ty;
    // For this command `color` carries flags: bit 0 is repeat, bit 1 is smooth. A repeated,
    // smoothed fill stores 3.
    c.color = (repeat ? 1u : 0u) | (smooth ? 2u : 0u);
    c.bitmapRevision = c.bitmap->revision();
    add(std::move(c));
}

void Graphics::endFill() { add(Command{Op::EndFill}); }

void Graphics::lineStyle(double thickness, uint32_t rgb, double alpha) {
    Command c{Op::Line};
    // A negative width means no line to replay(). Passing NaN on would make add() drop the command
    // and leave the former line style in force.
    c.v[0] = std::isfinite(thickness) ? thickness : -1;
    c.color = rgb & 0xFFFFFF;
    c.alpha = std::isfinite(alpha) ? alpha : 1.0;
    add(std::move(c));
}

void Graphics::moveTo(double x, double y) { add(Command{Op::Move, {x, y}}); }
void Graphics::lineTo(double x, double y) { add(Command{Op::LineTo, {x, y}}); }
void Graphics::curveTo(double cx, double cy, double x, double y) { add(Command{Op::Curve, {cx, cy, x, y}}); }
void Graphics::drawRect(double x, double y, double w, double h) { add(Command{Op::Rect, {x, y, w, h}}); }
void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    // A negative or non-finite height stands for "same as the width"; it must be replaced before
    // add(), which would otherwise drop the whole shape on NaN.
    if (eh < 0 || !std::isfinite(eh)) eh = ew;
    add(Command{Op::RoundRect, {x, y, w, h, ew, eh}});
}
void Graphics::drawCircle(double x, double y, double r) { add(Command{Op::Circle, {x, y, r}}); }
void Graphics::drawEllipse(double x, double y, double w, double h) {
    add(Command{Op::Ellipse, {x, y, w, h}});
}

// Asking uses up the answer: the revisions seen are stored, so a second call returns false until a
// bitmap changes again. The loop goes on after the first difference so that each command is
// brought up to date. Bounds stay valid, as they depend on paths and not on pixels.
bool Graphics::bitmapsChanged() {
    bool changed = false;
    for (auto& c : commands_)
        if (c.bitmap && c.bitmap->revision() != c.bitmapRevision) {
            c.bitmapRevision = c.bitmap->revision();
            changed = true;
        }
    return changed;
}

Matrix Graphics::createGradientBox(double w, double h, double rotation, double tx, double ty) {
    Matrix m =
        Matrix::scaling(w / (2 * kGradientHalf), h / (2 * kGradientHalf)).then(Matrix::rotation(rotation));
    // The gradient is centred on its origin, so the shift goes to the middle of the box. With w =
    // 200, tx = 10 and no rotation, -819.2 lands on -100 + 110 = 10 and 819.2 on 210.
    m.tx = tx + w / 2;
    m.ty = ty + h / 2;
    return m;
}

namespace {

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero scale would put the Cairo context into an error state, after which it draws nothing
    // more.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // Without a new sub-path the arc would be joined by a line to wherever the path stood before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // Restoring undoes the scaling but keeps the path, so a later stroke has the same width all
    // round the ellipse.
    cairo_restore(cr);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double ew, double eh) {
    // `ew` and `eh` are full diameters, so they are halved, then held to half the side so that
    // opposite corners cannot overlap: ew = 30 on a width of 10 gives rx = 5.
    double rx = std::min(std::abs(ew) / 2, std::abs(w) / 2), ry = std::min(std::abs(eh) / 2, std::abs(h) / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    cairo_new_sub_path(cr);
    auto corner = [&](double cx, double cy, double a0) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
        cairo_restore(cr);
    };
    // Clockwise from the top right. cairo_arc draws a line from the current point to its start,
    // which makes the straight sides, so the order of the corners matters.
    corner(x + w - rx, y + ry, -M_PI / 2);
    corner(x + w - rx, y + h - ry, 0);
    corner(x + rx, y + h - ry, M_PI / 2);
    corner(x + rx, y + ry, M_PI);
    cairo_close_path(cr);
}

}  // namespace

// Walks the commands, gathering a path until the fill or line style changes, then hands it to
// `visit` with flags for fill and line. A true result from `visit` ends the walk. Painting happens
// only with `paint` set; bounds() and hitTest() use the same walk to measure, so all three agree
// on the shapes.
template <class Visit>
void Graphics::replay(cairo_t* cr, bool paint, Visit&& visit) const {
    // Points into commands_, so the list must not change while a replay runs.
    const Command* fill = nullptr;
    double lineWidth = -1;
    uint32_t lineColor = 0;
    double lineAlpha = 1;
    bool pathEmpty = true;
    double penX = 0, penY = 0;
    cairo_new_path(cr);
    // Even-odd: where two shapes of one fill overlap, the overlap becomes a hole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    auto flush = [&]() -> bool {
        if (pathEmpty) return false;
        bool hasLine = lineWidth >= 0;
        // Thickness 0 is a hairline of one pixel.
        if (hasLine) cairo_set_line_width(cr, lineWidth > 0 ? lineWidth : 1);
        // Called while the path is in the context and the line width is set, since the visitors
        // measure strokes with it.
        bool stop = visit(cr, fill != nullptr, hasLine);
        if (paint) {
            if (fill) {
                if (fill->op == Op::Fill) {
                    setRgba(cr, fill->color, fill->alpha);
                } else if (fill->op == Op::Gradient) {
                    cairo_set_source(cr, fill->pattern.get());
                } else {
                    auto surface = detail::sourceOf(*fill->bitmap);
                    cairo_pattern_t* p = cairo_pattern_create_for_surface(surface.get());
                    cairo_matrix_t m = detail::toCairo(
                        {fill->v[0], fill->v[1], fill->v[2], fill->v[3], fill->v[4], fill->v[5]});
                    // Inverted for the same reason as the gradient matrix: Cairo asks which texel
                    // belongs to a point of the drawing.
                    if (cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS) cairo_pattern_set_matrix(p, &m);
                    cairo_pattern_set_extend(p, (fill->color & 1) ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
                    cairo_pattern_set_filter(
                        p, (fill->color & 2) ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
                    cairo_set_source(cr, p);
                    // The context holds its own reference after cairo_set_source, so this one can
                    // go.
                    cairo_pattern_destroy(p);
                }
                // The path is preserved for the stroke, which goes over the fill.
                cairo_fill_preserve(cr);
            }
            if (hasLine) {
                setRgba(cr, lineColor, lineAlpha);
                cairo_stroke_preserve(cr);
            }
        }
        cairo_new_path(cr);
        pathEmpty = true;
        return stop;
    };
    auto ensureStart = [&] {
        // A flush drops Cairo's current point, so drawing resumes from the remembered pen
        // position.
        if (!cairo_has_current_point(cr)) cairo_move_to(cr, penX, penY);
    };

    for (const auto& c : commands_) {
        const double* v = c.v;
        switch (c.op) {
            case Op::Fill:
            case Op::Gradient:
            case Op::BitmapFill:
                // What was gathered so far belongs to the old style and must be flushed before the
                // style changes.
                if (flush()) return;
                fill = &c;
                cairo_move_to(cr, penX, penY);
                break;
            case Op::EndFill:
                if (flush()) return;
                fill = nullptr;
                break;
            case Op::Line:
                if (flush()) return;
                lineWidth = v[0];
                lineColor = c.color;
                lineAlpha = c.alpha;
                cairo_move_to(cr, penX, penY);
                break;
            case Op::Move:
                cairo_move_to(cr, v[0], v[1]);
                // A move alone leaves `pathEmpty` set, as it gives nothing to fill or stroke.
                penX = v[0], penY = v[1];
                break;
            case Op::LineTo:
                ensureStart();
                cairo_line_to(cr, v[0], v[1]);
                penX = v[0], penY = v[1];
                pathEmpty = false;
                break;
            case Op::Curve: {
                ensureStart();
                double x0, y0;
                // Read from Cairo and not from the pen, because shapes such as rectangles move
                // Cairo's point but not the pen. A curve from 0 by way of 30 to 60 gets control
                // points at 20 and 40.
                cairo_get_current_point(cr, &x0, &y0);
                // Quadratic to cubic: control points two thirds of the way to the quadratic one.
                cairo_curve_to(cr, x0 + 2.0 / 3 * (v[0] - x0), y0 + 2.0 / 3 * (v[1] - y0),
                               v[2] + 2.0 / 3 * (v[0] - v[2]), v[3] + 2.0 / 3 * (v[1] - v[3]), v[2], v[3]);
                penX = v[2], penY = v[3];
                pathEmpty = false;
                break;
            }
            case Op::Rect:
                cairo_rectangle(cr, v[0], v[1], v[2], v[3]);
                pathEmpty = false;
                break;
            case Op::RoundRect:
                roundRectPath(cr, v[0], v[1], v[2], v[3], v[4], v[5]);
                pathEmpty = false;
                break;
            case Op::Circle:
                ellipsePath(cr, v[0], v[1], v[2], v[2]);
                pathEmpty = false;
                break;
            case Op::Ellipse:
                // Recorded as a box, drawn from its centre: x = 10 and w = 40 give centre 30 and
                // radius 20.
                ellipsePath(cr, v[0] + v[2] / 2, v[1] + v[3] / 2, v[2] / 2, v[3] / 2);
                pathEmpty = false;
                break;
        }
    }
    // The last path may have no endFill after it and would be lost without this.
    flush();
}

namespace {

// Measuring paints nothing and is not limited by the surface's size, so one pixel is enough. The
// surface is kept per thread, while each call gets a context with fresh state.
detail::ContextPtr scratchContext() {
    static thread_local detail::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    return detail::ContextPtr(cairo_create(surface.get()));
}

}  // namespace

Rectangle Graphics::bounds() const {
    if (boundsValid_) return bounds_;
    auto cr = scratchContext();
    Rectangle out;
    replay(cr.get(), false, [&](cairo_t* c, bool hasFill, bool hasLine) {
        double x1, y1, x2, y2;
        if (hasFill || !hasLine) {
            cairo_path_extents(c, &x1, &y1, &x2, &y2);
            // Paths with neither fill nor line add nothing to the bounds.
            if (hasFill) out = out.unite({x1, y1, x2 - x1, y2 - y1});
        }
        if (hasLine) {
            // Stroke extents include the line's width: a side at 0 with thickness 4 reaches out to
            // -2.
            cairo_stroke_extents(c, &x1, &y1, &x2, &y2);
            out = out.unite({x1, y1, x2 - x1, y2 - y1});
        }
        return false;
    });
    bounds_ = out;
    boundsValid_ = true;
    return out;
}

bool Graphics::hitTest(Point local) const {
    // The cached bounds turn most far-off points away without a replay.
    if (commands_.empty() || !bounds().contains(local.x, local.y)) return false;
    auto cr = scratchContext();
    bool hit = false;
    replay(cr.get(), false, [&](cairo_t* c, bool hasFill, bool hasLine) {
        // Only geometry counts: a fill with alpha 0 is still hit. The walk stops at the first hit,
        // so a later path cannot overwrite `hit` with false.
        hit = (hasFill && cairo_in_fill(c, local.x, local.y)) ||
              (hasLine && cairo_in_stroke(c, local.x, local.y));
        return hit;
    });
    return hit;
}

// Copies pixels directly when the drawing is nothing but bitmap fills over exactly the area of
// `pic`, placed at (dx, dy). False means nothing usable was written and the drawing has to be
// painted another way.
bool Graphics::drawAsCopy(BitmapData& pic, int dx, int dy) const {
    const int w = pic.width(), h = pic.height();
    if (commands_.empty() || commands_.size() % 3 != 0 || w <= 0 || h <= 0) return false;
    const Command* last = nullptr;
    // Each fill covers the same area, so only the last is copied; whether earlier ones would show
    // through is settled after the copy.
    for (size_t i = 0; i < commands_.size(); i += 3) {
        const Command &fill = commands_[i], &rect = commands_[i + 1];
        if (fill.op != Op::BitmapFill || rect.op != Op::Rect || commands_[i + 2].op != Op::EndFill) return false;
        if (!(rect.v[0] == dx && rect.v[1] == dy && rect.v[2] == w && rect.v[3] == h)) return false;
        last = &fill;
    }
    const double* m = last->v;
    const BitmapData& from = *last->bitmap;
    // Only whole-pixel shifts and mirroring map each pixel to exactly one texel. The limit of 1e6
    // keeps the casts to int below within range.
    if (m[1] != 0 || m[2] != 0 || std::abs(m[0]) != 1 || std::abs(m[3]) != 1 || m[4] != std::floor(m[4]) ||
        m[5] != std::floor(m[5]) || std::abs(m[4]) > 1e6 || std::abs(m[5]) > 1e6)
        return false;
    // Local point (dx + x + 0.5, ...) lies in texel column ax * x + bx of the picture.
    const int ax = m[0] > 0 ? 1 : -1, ay = m[3] > 0 ? 1 : -1;
    // Mirrored, with m[4] = 10, dx = 0 and w = 10, column 0 reads texel 9 and column 9 reads texel
    // 0.
    const int bx = m[0] > 0 ? dx - static_cast<int>(m[4]) : static_cast<int>(m[4]) - dx - 1;
    const int by = m[3] > 0 ? dy - static_cast<int>(m[5]) : static_cast<int>(m[5]) - dy - 1;
    const int fx = std::min(bx, bx + ax * (w - 1)), tx = std::max(bx, bx + ax * (w - 1));
    const int fy = std::min(by, by + ay * (h - 1)), ty = std::max(by, by + ay * (h - 1));
    // Texels outside the picture would need repeating or padding, which a plain copy does not do.
    if (fx < 0 || fy < 0 || tx >= from.width() || ty >= from.height()) return false;
    // A picture without alpha is read as opaque, whatever its pixels' top bytes hold.
    const uint32_t set = from.transparent() ? 0 : 0xFF000000u;
    // Starting with only the alpha bits set, the AND ignores colour and stays at 0xFF000000 only
    // if each pixel is opaque; one alpha of 0x80 turns it into 0x80000000.
    uint32_t all = 0xFF000000u;
    uint8_t* out = pic.data();
    auto rowOf = [&](int y) { return from.data() + static_cast<ptrdiff_t>(by + ay * y) * from.stride(); };
    for (int y = 0; y < h; ++y) {
        // A narrow block of a wide picture reads a few cache lines a row, far apart: asked for ahead.
        constexpr int kAhead = 8;
        // The extra 63 bytes cover a block that straddles cache lines: 16 pixels are 64 bytes but
        // may touch two lines.
        if (y + kAhead < h)
            for (int b = 0; b < (tx - fx + 1) * 4 + 63; b += 64) __builtin_prefetch(rowOf(y + kAhead) + fx * 4 + b);
        auto* o = reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(y) * pic.stride());
        const auto* row = reinterpret_cast<const uint32_t*>(rowOf(y));
        if (ax > 0) {
            for (int x = 0; x < w; ++x) all &= (o[x] = row[bx + x] | set);
        } else {
            for (int x = 0; x < w; ++x) all &= (o[x] = row[bx - x] | set);
        }
    }
    // Over an earlier fill, only an opaque picture shows itself alone.
    if (commands_.size() > 3 && all != 0xFF000000u) {
        // The copied pixels are wiped so that the fallback painting does not blend over them.
        for (int y = 0; y < h; ++y) std::memset(out + static_cast<ptrdiff_t>(y) * pic.stride(), 0, static_cast<size_t>(w) * 4);
        return false;
    }
    return true;
}

void Graphics::draw(cairo_t* cr) const {
    if (commands_.empty()) return;
    // Brings back the caller's source, fill rule and line settings, which replay() changes. A path
    // the caller had begun is lost, since cairo_save does not cover it.
    cairo_save(cr);
    replay(cr, true, [](cairo_t*, bool, bool) { return false; });
    cairo_restore(cr);
}

}  // namespace rt
