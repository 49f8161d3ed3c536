// Path shapes the content painters share.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <numbers>

namespace contenttools {

/// A rounded rectangle as a new sub-path; the radius is held to half the shorter side.
inline void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    constexpr double kPi = std::numbers::pi;
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

}  // namespace contenttools
