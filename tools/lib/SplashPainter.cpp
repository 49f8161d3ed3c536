/*
 * Draws a fixed splash logo and writes it as a one-picture pack: logo.png and pack.json in the
 * given directory, with the same manifest returned to the caller. Everything is painted through
 * one Cairo context, back to front: disc, ring, bird, then the two lines of text. The text helper
 * turns a Pango layout into a Cairo path, so letters can be outlined as well as filled.
 */
#include "SplashPainter.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "ContentGenerator.h"
#include "EmojiRenderer.h"
#include "Surface.h"

namespace contenttools {

namespace {

constexpr double kPi = std::numbers::pi;

// Centred text in the given font, filled with a vertical gold gradient over a dark outline.
void words(cairo_t* cr, const char* text, const char* font, double size, double cx, double cy, bool gold) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* fd = pango_font_description_from_string(font);
    // An absolute size is in device units, so it does not depend on the font resolution.
    pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_layout_set_text(layout, text, -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    const double x = cx - logical.width / 2.0, y = cy - logical.height / 2.0;
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    if (gold) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, size / 9);
        cairo_set_source_rgb(cr, 0.22, 0.12, 0.05);
        // The stroke goes first and keeps the path; the fill then covers its inner half. At size
        // 50 the line is about 5.6 wide, so about 2.8 shows around the letters.
        cairo_stroke_preserve(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + logical.height);
        cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.92, 0.62);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.86, 0.58, 0.18);
        cairo_set_source(cr, p);
        // The context holds its own reference to the pattern, so ours can go before the fill.
        cairo_pattern_destroy(p);
    } else {
        cairo_set_source_rgb(cr, 0.86, 0.82, 0.92);
    }
    cairo_fill(cr);
    pango_font_description_free(fd);
    g_object_unref(layout);
}

}  // namespace

PackManifest SplashPainter::write(const std::string& outDir) {
    std::filesystem::create_directories(outDir);
    Surface logo(kWidth, kHeight);
    cairo_t* cr = logo.context();
    // The emblem: a ringed disc with a bird in it.
    const double cx = kWidth / 2.0, cy = 96, r = 78;
    // The light inner circle sits up and left of the centre, which makes the disc look lit from
    // there.
    cairo_pattern_t* disc = cairo_pattern_create_radial(cx - 20, cy - 26, 8, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(disc, 0, 0.55, 0.42, 0.85);
    cairo_pattern_add_color_stop_rgb(disc, 1, 0.22, 0.13, 0.42);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, disc);
    // Keeps the circle for the ring. Its 6-wide stroke reaches 3 beyond the radius, so the
    // emblem's top is at 96 - 81 = 15.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(disc);
    cairo_set_line_width(cr, 6);
    cairo_set_source_rgb(cr, 0.93, 0.74, 0.32);
    cairo_stroke(cr);
    Surface bird = EmojiRenderer().render("\U0001F426", 92, -8);
    cairo_set_source_surface(cr, bird.raw(), cx - bird.width() / 2.0, cy - bird.height() / 2.0);
    cairo_paint(cr);
    words(cr, "Brindle Cove", "URW Bookman Bold", 50, cx, 218, true);
    words(cr, "G A M E S", "Liberation Sans Bold", 20, cx, 270, false);
    // Finishes pending drawing before the pixels are read for the PNG.
    cairo_surface_flush(logo.raw());
    ContentGenerator::writeFile(outDir + "/logo.png", logo.pngBytes());

    PackManifest m;
    m.packClass = "zkSplashAnim";
    m.documentClass = "rt.DisplayModule";
    m.width = kWidth;
    m.height = kHeight;
    m.entries.push_back({"logo", "logo.png", "bitmap", "SplashLogo"});
    // The layout's entry refers to the manifest entry by its name, so the two must be renamed
    // together.
    m.layout = {{"children", nlohmann::json::array({{{"type", "bitmap"}, {"name", "logo"}, {"entry", "logo"}}})}};
    // The temporary stream closes at the end of this statement, so the file is closed before the
    // manifest is returned.
    std::ofstream(outDir + "/pack.json") << m.toJson().dump(1);
    return m;
}

}  // namespace contenttools
