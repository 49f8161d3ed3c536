// Vector drawing of a Sprite or Shape: fills, gradients, bitmap fills, lines and basic figures,
// recorded as commands, drawn with Cairo and hit-tested on the same paths.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "rt/display/BitmapData.h"
#include "rt/display/Geometry.h"

// Cairo's own typedefs, declared here so that users of the display list need no Cairo header.
typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace rt {

class DisplayObject;

enum class GradientType { Linear, Radial };
enum class SpreadMethod { Pad, Reflect, Repeat };

/// Owned by its display object; every change marks the owner for redrawing.
///   sprite->graphics().beginFill(0xFF0000, 0.5);
///   sprite->graphics().drawRoundRect(0, 0, 100, 40, 12);
///   sprite->graphics().endFill();
class Graphics {
public:
    explicit Graphics(DisplayObject* owner = nullptr) : owner_(owner) {}

    void clear();
    void beginFill(uint32_t rgb, double alpha = 1.0);
    /// Colours, alphas and ratios (0..255) are parallel lists; the matrix maps the gradient box
    /// (-819.2..819.2 in both directions, as `createGradientBox` makes it) into local space.
    void beginGradientFill(GradientType type, std::vector<uint32_t> colors, std::vector<double> alphas,
                           std::vector<double> ratios, const Matrix& matrix = {},
                           SpreadMethod spread = SpreadMethod::Pad, double focalPointRatio = 0);
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix& matrix = {}, bool repeat = true,
                         bool smooth = false);
    void endFill();
    /// Thickness NaN (or a negative one) switches lines off.
    void lineStyle(double thickness, uint32_t rgb = 0, double alpha = 1.0);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    /// Quadratic curve through the control point.
    void curveTo(double cx, double cy, double x, double y);
    void drawRect(double x, double y, double w, double h);
    /// Corner ellipse of ellipseW x ellipseH (ellipseH defaults to ellipseW).
    void drawRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH = -1);
    void drawCircle(double x, double y, double r);
    void drawEllipse(double x, double y, double w, double h);

    /// Matrix for a gradient spanning the box, as the runtime's `createGradientBox`.
    static Matrix createGradientBox(double w, double h, double rotation = 0, double tx = 0, double ty = 0);

    bool empty() const { return commands_.empty(); }
    /// Bounds of what is drawn (fills and lines) in local space.
    Rectangle bounds() const;
    /// Fills count even when their alpha is 0; lines count on their stroke.
    bool hitTest(Point local) const;
    void draw(cairo_t* cr) const;
    /// Writes into every pixel of `pic` what `draw` would give on a clear picture through the
    /// translation (-dx, -dy), where that is a plain copy: bitmap fills of one rectangle that is
    /// `pic`'s area, at whole pixels, the last fill's picture laid unscaled or mirrored and reaching
    /// over all of it, opaque there when earlier fills lie under it. Returns false otherwise, `pic`
    /// holding what it held or clear pixels.
    /// (Cairo samples such a fill bilinearly at the texels' centres, i.e. copies them, slowly.)
    bool drawAsCopy(BitmapData& pic, int dx, int dy) const;
    /// True once after the pixels of a bitmap fill changed (owners redraw then).
    bool bitmapsChanged();

private:
    enum class Op {
        Fill,
        Gradient,
        BitmapFill,
        EndFill,
        Line,
        Move,
        LineTo,
        Curve,
        Rect,
        RoundRect,
        Circle,
        Ellipse
    };
    struct Command {
        Op op;
        double v[6] = {0, 0, 0, 0, 0, 0};
        uint32_t color = 0;
        double alpha = 1;
        std::shared_ptr<cairo_pattern_t> pattern;  // gradients and bitmap fills
        std::shared_ptr<BitmapData> bitmap;
        uint64_t bitmapRevision = 0;
    };
    void add(Command c);
    /// Replays the commands: with `paint` false nothing is painted, `visit` sees each finished path.
    template <class Visit>
    void replay(cairo_t* cr, bool paint, Visit&& visit) const;

    DisplayObject* owner_;
    std::vector<Command> commands_;
    mutable bool boundsValid_ = false;
    mutable Rectangle bounds_;
};

}  // namespace rt
