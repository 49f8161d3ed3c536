// Menu art in Cairo with Pango titles; emoji accents come from the same renderer as the objects.
#include "MenuPainter.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "Color.h"
#include "Paths.h"
#include "Rng.h"

namespace contenttools {

namespace {

constexpr double kPi = std::numbers::pi;
const char* const kTitleFont = "URW Bookman Bold";

// Only sets the source; the caller must fill or paint next. The end points are in drawing
// coordinates, so they should span the shape to be filled, not the whole picture. The context
// holds its own reference to the pattern, so the local one is dropped at once.
void gradient(cairo_t* cr, double x0, double y0, double x1, double y1, const Color& a, const Color& b,
              double alpha = 1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    a.addStop(p, 0, alpha);
    b.addStop(p, 1, alpha);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// Centred title with a dark outline and a soft drop shadow, fitted to `maxWidth`.
void title(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth,
           const Color& fill) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* fd = pango_font_description_from_string(kTitleFont);
    PangoRectangle ink, logical;
    // Shrinks the text by 8% a turn until it fits or the size falls below 10: 40 goes to 36.8,
    // then to about 33.9. A text still too wide below 10 is drawn at that size, wider than
    // `maxWidth`.
    for (;;) {
        pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
        pango_layout_set_font_description(layout, fd);
        pango_layout_set_text(layout, text.c_str(), -1);
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        if (logical.width <= maxWidth || size < 10) break;
        size *= 0.92;
    }
    pango_font_description_free(fd);
    const double x = cx - logical.width / 2.0, y = cy - logical.height / 2.0;
    cairo_save(cr);
    cairo_move_to(cr, x + 3, y + 4);
    pango_cairo_layout_path(cr, layout);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    // The shadow's fill consumed the path, so the letters are laid out again. Stroking first with
    // the path kept and filling last covers the inner half of the line: at size 96 the pen is 9.6
    // wide and about 4.8 shows outside each letter.
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, std::max(2.0, size / 10));
    cairo_set_source_rgb(cr, 0.25, 0.12, 0.3);
    cairo_stroke_preserve(cr);
    gradient(cr, 0, y, 0, y + logical.height, fill.lighter(0.45), fill.darker(0.1));
    cairo_fill(cr);
    cairo_restore(cr);
    g_object_unref(layout);
}

// An index past the end, or a missing or non-array `colors`, gives the fallback, so a recipe may
// name just the top colour and keep the default bottom. The presence test comes first because
// indexing a const json with an absent key is undefined.
Color colorAt(const nlohmann::json& r, int i, const char* fallback) {
    if (r.contains("colors") && r["colors"].is_array() && static_cast<int>(r["colors"].size()) > i)
        return Color::parse(r["colors"][i].get<std::string>());
    return Color::parse(fallback);
}

// Each disc takes four draws from `rng`: x, y, radius and peak opacity. The opacity falls to zero
// exactly at the radius, so the disc shows no hard edge.
void bokeh(cairo_t* cr, Rng& rng, double w, double h, int n) {
    for (int i = 0; i < n; ++i) {
        const double x = rng.uniform(0, w), y = rng.uniform(0, h), r = rng.uniform(8, 46);
        cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, rng.uniform(0.08, 0.22));
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

// Grows upward from the foot at (x, y). Nine blossoms alternate 7 pixels left and right of the
// stem while t climbs from 0.30 to 0.94 and the radius shrinks from 9 to 4.2; with h = 260 the
// lowest sits 78 above the foot. Takes one draw from `rng` per blossom, for its tint.
void larkspur(cairo_t* cr, Rng& rng, double x, double y, double h) {
    // A stem of small violet blossoms: the flower the game is named after.
    cairo_set_source_rgb(cr, 0.25, 0.55, 0.3);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + 6, y - h * 0.4, x - 6, y - h * 0.7, x, y - h);
    cairo_stroke(cr);
    for (int i = 0; i < 9; ++i) {
        const double t = 0.3 + i * 0.08, bx = x + (i % 2 ? 7 : -7), by = y - h * t, r = 9 - i * 0.6;
        Color{0.45 + rng.uniform(0, 0.15), 0.35, 0.85}.apply(cr);
        // Five petals 72 degrees apart: at r = 9 their centres lie 5.4 out and their radius is
        // 4.95, so neighbours overlap into one flower.
        for (int k = 0; k < 5; ++k) {
            cairo_arc(cr, bx + std::cos(k * 2 * kPi / 5) * r * 0.6, by + std::sin(k * 2 * kPi / 5) * r * 0.6,
                      r * 0.55, 0, 2 * kPi);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 1, 0.95, 0.7);
        cairo_arc(cr, bx, by, r * 0.25, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

void drawEmoji(cairo_t* cr, const EmojiRenderer& er, const std::string& e, double size, double angle,
               double cx, double cy) {
    // The corner is worked out from the rendered picture's own width and height, not from `size`,
    // so (cx, cy) stays the centre at every angle.
    Surface s = er.render(e, size, angle);
    cairo_set_source_surface(cr, s.raw(), cx - s.width() / 2.0, cy - s.height() / 2.0);
    cairo_paint(cr);
}

}  // namespace

Surface MenuPainter::paint(const nlohmann::json& r) const {
    const std::string kind = r.value("paint", "");
    const int w = r.value("width", 600), h = r.value("height", 1024);
    Surface s(w, h);
    cairo_t* cr = s.context();
    // Seeded from the recipe's own text, so the same recipe repeats its bokeh, tints and tilts,
    // while editing a field, even the title, can reshuffle them. The json library keeps object
    // keys sorted, so their order in the recipe does not matter.
    Rng rng(Rng::seedOf(r.dump()));
    const Color top = colorAt(r, 0, "#5b3f8c"), bottom = colorAt(r, 1, "#2a1b4a");
    const std::string text = r.value("title", "");

    if (kind == "backdrop" || kind == "title" || kind == "interface") {
        gradient(cr, 0, 0, 0, h, top, bottom);
        cairo_paint(cr);
        // Draws from the same generator as the flowers and the tilted emoji that follow, so
        // another count here changes their tints and angles too.
        bokeh(cr, rng, w, h, 40);
        // Clear inside the inner circle, darkening outwards. At 600 by 1024 the outer radius is
        // 819 while the farthest corner is about 638 from its centre, so even the corners stay
        // below the full 0.45.
        cairo_pattern_t* vignette =
            cairo_pattern_create_radial(w / 2.0, h * 0.4, h * 0.2, w / 2.0, h * 0.45, h * 0.8);
        cairo_pattern_add_color_stop_rgba(vignette, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(vignette, 1, 0, 0, 0, 0.45);
        cairo_set_source(cr, vignette);
        cairo_pattern_destroy(vignette);
        cairo_paint(cr);
    }
    if (kind == "backdrop") {
        // A parchment panel for the menu's buttons and texts, under a small logo.
        const double px = 40, py = 190, pw = w - 80, ph = h - 290;
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        roundedRect(cr, px + 6, py + 8, pw, ph, 26);
        cairo_fill(cr);
        gradient(cr, 0, py, 0, py + ph, Color{0.99, 0.95, 0.85}, Color{0.93, 0.85, 0.68}, 0.93);
        roundedRect(cr, px, py, pw, ph, 26);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.8, 0.62, 0.25);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        cairo_set_source_rgba(cr, 0.8, 0.62, 0.25, 0.6);
        cairo_set_line_width(cr, 2);
        roundedRect(cr, px + 12, py + 12, pw - 24, ph - 24, 18);
        cairo_stroke(cr);
        title(cr, "Larkspur Quest", w / 2.0, 70, 52, w - 80, Color{0.75, 0.6, 1});
        if (!text.empty()) title(cr, text, w / 2.0, 145, 40, w - 100, Color{1, 0.85, 0.4});
        // Painted after the panel because the right-hand blossoms of the left stem reach over its
        // border: one spreads to about x = 42, and the panel starts at 40.
        larkspur(cr, rng, 28, h - 20, 170);
        larkspur(cr, rng, w - 28, h - 20, 150);
    } else if (kind == "title") {
        larkspur(cr, rng, 90, h * 0.62, 260);
        larkspur(cr, rng, w - 90, h * 0.62, 230);
        // The buttons take the middle column from under the title down: the accents keep to the top
        // corners and the side margins, so none shows through a button.
        drawEmoji(cr, emoji_, "🔍", 96, -18, w - 78, h * 0.075);
        title(cr, "Larkspur", w / 2.0, h * 0.22, 96, w - 60, Color{0.75, 0.6, 1});
        title(cr, "Quest", w / 2.0, h * 0.33, 96, w - 60, Color{1, 0.82, 0.35});
        const char* const scattered[] = {"🗝️", "🕰️", "💎", "🧸", "🍎", "📜"};
        // Even items go to the left margin and odd ones to the right; the integer division i / 2
        // pairs them into three rows, at 0.70, 0.79 and 0.88 of the height.
        for (int i = 0; i < 6; ++i)
            drawEmoji(cr, emoji_, scattered[i], 50, rng.uniform(-25, 25), i % 2 == 0 ? 58 : w - 58,
                      h * (0.7 + 0.09 * (i / 2)));
        if (!text.empty()) title(cr, text, w / 2.0, h * 0.93, 34, w - 80, Color{1, 1, 1});
    } else if (kind == "interface") {
        // The play screen: a carved frame round the scene and a panel for the find-these list below it.
        const double sceneH = r.value("sceneHeight", 820);
        cairo_set_source_rgb(cr, 0.12, 0.08, 0.15);
        cairo_rectangle(cr, 0, 0, w, sceneH);
        cairo_fill(cr);
        gradient(cr, 0, sceneH, 0, h, Color{0.55, 0.36, 0.2}, Color{0.32, 0.2, 0.1});
        cairo_rectangle(cr, 0, sceneH, w, h - sceneH);
        cairo_fill(cr);
        // Wood grain, 17 pixels apart. With the default sizes the lines start at y = 828 and end
        // at 1015; the opaque panel drawn next leaves them visible just in the margin round it.
        for (int i = 0; i < 12; ++i) {
            cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
            cairo_move_to(cr, 0, sceneH + 8 + i * 17);
            cairo_curve_to(cr, w / 3.0, sceneH + 4 + i * 17, 2 * w / 3.0, sceneH + 14 + i * 17, w,
                           sceneH + 8 + i * 17);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        gradient(cr, 0, sceneH + 14, 0, h - 14, Color{0.99, 0.95, 0.85}, Color{0.92, 0.84, 0.66});
        roundedRect(cr, 14, sceneH + 14, w - 28, h - sceneH - 28, 14);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.8, 0.62, 0.25);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.8, 0.62, 0.25);
        cairo_set_line_width(cr, 8);
        // The 8 pixel pen runs 4 pixels inside the top and sides, so its outer edge meets the
        // picture's edge. The bottom side is centred on `sceneH` and hides the seam between scene
        // and wood.
        cairo_rectangle(cr, 4, 4, w - 8, sceneH - 4);
        cairo_stroke(cr);
    } else if (kind == "bar") {
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        roundedRect(cr, 0, 0, w, h, h / 2.0);
        cairo_fill(cr);
        gradient(cr, 0, 2, 0, h - 2, top.lighter(0.4), top.darker(0.2));
        roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2.0);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
        // The gloss covers just the straight part between the round ends, so the bar must be wider
        // than high: 200 by 40 gives a strip from x = 20 to 180, 12.8 high with fully rounded
        // ends.
        roundedRect(cr, h / 2.0, 4, w - h, (h - 8) / 2.5, (h - 8) / 5.0);
        cairo_fill(cr);
    } else if (kind == "checkMark") {
        const double m = std::min(w, h);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
        cairo_arc(cr, w / 2.0 + 2, h / 2.0 + 3, m * 0.44, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_t* p = cairo_pattern_create_radial(w * 0.4, h * 0.35, 2, w / 2.0, h / 2.0, m * 0.46);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.95, 0.5);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.1, 0.6, 0.2);
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
        cairo_arc(cr, w / 2.0, h / 2.0, m * 0.44, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, m * 0.12);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, w * 0.28, h * 0.52);
        cairo_line_to(cr, w * 0.44, h * 0.68);
        cairo_line_to(cr, w * 0.73, h * 0.34);
        cairo_stroke(cr);
    } else if (kind == "banner") {
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        roundedRect(cr, 14, 24, w - 24, h - 34, 30);
        cairo_fill(cr);
        gradient(cr, 0, 10, 0, h - 10, top.lighter(0.2), bottom);
        roundedRect(cr, 8, 12, w - 24, h - 34, 30);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 1, 0.85, 0.4);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        // The face is shifted to leave room for its shadow, so its middle is at w / 2 - 4, and the
        // title is centred there rather than on the picture.
        title(cr, text, w / 2.0 - 4, h / 2.0 - 6, h * 0.42, w - 80, Color{1, 0.85, 0.35});
        drawEmoji(cr, emoji_, "⭐", h * 0.3, -15, 40, 36);
        drawEmoji(cr, emoji_, "⭐", h * 0.3, 15, w - 52, h - 40);
    } else if (kind == "panel") {
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        roundedRect(cr, 8, 10, w - 12, h - 14, 24);
        cairo_fill(cr);
        gradient(cr, 0, 0, 0, h, Color{0.99, 0.95, 0.85}, Color{0.93, 0.85, 0.68}, 0.9);
        roundedRect(cr, 2, 2, w - 12, h - 14, 24);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.8, 0.62, 0.25);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    } else {
        throw std::runtime_error("unknown menu picture kind \"" + kind + "\"");
    }
    return s;
}

}  // namespace contenttools
