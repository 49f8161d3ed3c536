// Points, rectangles, affine matrices and colour transforms of the display list.
#pragma once

#include <algorithm>
#include <cmath>

namespace rt {

// Plain value types for flat geometry and colour, computed in doubles. Points and boxes pass from
// one coordinate space to another through the affine matrix, whose `applyBounds` gives an upright
// box again, ready to be united or intersected with others. Matrices and colour transforms both
// chain through `then`, which applies the receiver first, so the order matters. Combining returns
// a new value; `setColor` is the one function that changes its object.
struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Rectangle {
    double x = 0, y = 0, width = 0, height = 0;
    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Left and top edges count, right and bottom do not, so adjoining boxes never both claim a
    // point: with x 0 and width 10, 0 is inside and 10 outside.
    bool contains(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool intersects(const Rectangle& o) const {
        return !isEmpty() && !o.isEmpty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    Rectangle unite(const Rectangle& o) const {
        // An empty box is skipped wherever it lies; otherwise a default one would stretch the
        // union to the origin.
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    Rectangle intersection(const Rectangle& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    bool operator==(const Rectangle&) const = default;
};

/// Affine matrix (a b c d tx ty): x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotation(double radians) {
        double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    /// This matrix followed by `m` (apply this first, then m).
    Matrix then(const Matrix& m) const {
        // Scaling by 2 then translating by 10 takes x = 3 to 16; the other order doubles the shift
        // too and gives 26.
        return {a * m.a + b * m.c,         a * m.b + b * m.d,         c * m.a + d * m.c,
                c * m.b + d * m.d,         tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Matrix inverted() const {
        double det = a * d - b * c;
        // A flattened matrix has no inverse; this result avoids dividing by zero and sends every
        // point to (-tx, -ty). The test is exact, so a tiny determinant still gives huge factors.
        if (det == 0) return {0, 0, 0, 0, -tx, -ty};
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    /// Bounds of a rectangle after this transform.
    Rectangle applyBounds(const Rectangle& r) const {
        // All four corners are needed because a turn can make any of them the extreme: a 10 x 20
        // box at the origin, turned 90 degrees, spans about -20..0 by 0..10.
        Point p[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.x, r.bottom()}),
                      apply({r.right(), r.bottom()})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
    bool operator==(const Matrix&) const = default;
};

/// Per-channel multiply and offset: c' = c * multiplier + offset (offsets in 0..255 units).
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
               redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    /// Sets a solid colour (the multipliers 0, offsets from 0xRRGGBB), as assigning `color` does.
    void setColor(unsigned rgb) {
        // The alpha multiplier and offset stay as they were, so a faded object keeps its fade.
        redMultiplier = greenMultiplier = blueMultiplier = 0;
        redOffset = (rgb >> 16) & 0xff;
        greenOffset = (rgb >> 8) & 0xff;
        blueOffset = rgb & 0xff;
    }
    /// This transform followed by `o`.
    ColorTransform then(const ColorTransform& o) const {
        // The first offset is scaled by the second multiplier: +100 followed by x0.5 and +10 gives
        // +60. Nothing is clamped here.
        return {redMultiplier * o.redMultiplier,
                greenMultiplier * o.greenMultiplier,
                blueMultiplier * o.blueMultiplier,
                alphaMultiplier * o.alphaMultiplier,
                redOffset * o.redMultiplier + o.redOffset,
                greenOffset * o.greenMultiplier + o.greenOffset,
                blueOffset * o.blueMultiplier + o.blueOffset,
                alphaOffset * o.alphaMultiplier + o.alphaOffset};
    }
    bool operator==(const ColorTransform&) const = default;
};

}  // namespace rt
