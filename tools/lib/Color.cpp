// Parsing and mixing of recipe colours.
#include "Color.h"

#include <stdexcept>

namespace contenttools {

Color Color::parse(const std::string& text) {
    if (text.size() != 7 || text[0] != '#')
        throw std::runtime_error("colour \"" + text + "\" is not #rrggbb");
    auto channel = [&](size_t at) {
        size_t used = 0;
        const int v = std::stoi(text.substr(at, 2), &used, 16);
        // stoi stops at the first character that is no hex digit, so "4g" leaves `used` at 1 and
        // is refused.
        if (used != 2) throw std::runtime_error("colour \"" + text + "\" is not #rrggbb");
        return v / 255.0;
    };
    return {channel(1), channel(3), channel(5)};
}

// A t of 0 gives this colour and 1 gives the other; t is not clamped. A channel of 0.2 under
// lighter(0.25) becomes 0.2 + 0.8 * 0.25 = 0.4, and darker(0.3) leaves 70% of each channel.
Color Color::mix(const Color& o, double t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t};
}
Color Color::lighter(double t) const { return mix({1, 1, 1}, t); }
Color Color::darker(double t) const { return mix({0, 0, 0}, t); }
void Color::apply(cairo_t* cr, double alpha) const { cairo_set_source_rgba(cr, r, g, b, alpha); }
void Color::addStop(cairo_pattern_t* p, double offset, double alpha) const {
    cairo_pattern_add_color_stop_rgba(p, offset, r, g, b, alpha);
}

}  // namespace contenttools
