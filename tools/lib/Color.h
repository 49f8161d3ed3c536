// Colours of the recipes ("#rrggbb") and the few operations the painters need.
#pragma once

#include <cairo.h>

#include <string>

namespace contenttools {

/// An RGB colour in 0..1.
///   Color c = Color::parse("#c8553d"); c.lighter(0.2).apply(cr);
struct Color {
    double r = 0, g = 0, b = 0;

    /// Throws std::runtime_error on anything but "#rrggbb".
    static Color parse(const std::string& text);
    Color mix(const Color& other, double t) const;
    Color lighter(double t) const;
    Color darker(double t) const;
    void apply(cairo_t* cr, double alpha = 1.0) const;
    void addStop(cairo_pattern_t* pattern, double offset, double alpha = 1.0) const;
};

}  // namespace contenttools
