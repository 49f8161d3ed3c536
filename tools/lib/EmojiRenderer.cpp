// Emoji through Pango on a Cairo ARGB surface, with checks that the colour font itself drew it.
#include "EmojiRenderer.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace contenttools {

namespace {

// Draws one emoji, turned by an angle, and returns it cropped to its content. Pango quietly falls
// back to other fonts, so the family of each laid-out run is compared with the wanted one, and a
// missing glyph, a second line or a nearly blank result is an error too.
std::string familyOfRun(PangoGlyphItem* run) {
    PangoFontDescription* d = pango_font_describe(run->item->analysis.font);
    // The description owns the name, so it is copied before the description is freed.
    std::string family = pango_font_description_get_family(d) ? pango_font_description_get_family(d) : "";
    pango_font_description_free(d);
    return family;
}

}  // namespace

Surface EmojiRenderer::render(std::string_view emoji, double size, double angleDegrees) const {
    const std::string text(emoji);
    if (text.empty() || size <= 0) throw std::runtime_error("emoji recipe without glyph or size");
    const double rad = angleDegrees * std::numbers::pi / 180.0;
    // A turned square needs its edge times |cos| + |sin|. Size 64 gives 107 pixels at 0 degrees
    // and 149 at 45.
    const int side =
        static_cast<int>(std::ceil(size * 1.6 * (std::fabs(std::cos(rad)) + std::fabs(std::sin(rad))))) + 4;
    Surface canvas(side, side);
    cairo_t* cr = canvas.context();

    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* fd = pango_font_description_from_string(std::string(kFontFamily).c_str());
    // An absolute size is in device units, so `size` means pixels whatever the font resolution.
    pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    pango_layout_set_text(layout, text.c_str(), -1);

    // Problems are noted, not thrown, so that the iterator and layout are released first; the
    // earliest one is kept.
    std::string problem;
    if (pango_layout_get_unknown_glyphs_count(layout) > 0) problem = "the font has no glyph for it";
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoGlyphItem* run = pango_layout_iter_get_run_readonly(iter);
        // Pango returns a null run at the end of a line.
        if (run && problem.empty()) {
            const std::string family = familyOfRun(run);
            if (family != kFontFamily) problem = "drawn with \"" + family + "\" instead of the emoji font";
        }
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    if (pango_layout_get_line_count(layout) != 1 && problem.empty()) problem = "more than one line";

    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Cairo applies these last to first: centre the text on the origin, rotate, then move it to
    // the canvas centre.
    cairo_translate(cr, side / 2.0, side / 2.0);
    cairo_rotate(cr, rad);
    cairo_translate(cr, -(logical.x + logical.width / 2.0), -(logical.y + logical.height / 2.0));
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);

    if (!problem.empty()) throw std::runtime_error("emoji \"" + text + "\": " + problem);
    Surface cut = canvas.croppedToContent();
    // At size 64 at least 204 pixels must count as opaque.
    if (cut.width() == 0 || cut.countOpaque(16) < static_cast<long>(size * size * 0.05))
        throw std::runtime_error("emoji \"" + text + "\" rendered empty");
    return cut;
}

}  // namespace contenttools
