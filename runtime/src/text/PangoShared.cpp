// Shared Pango objects for measuring and drawing text.
#include "text/PangoShared.h"

namespace rt {
namespace {
// Creates one font map and one measuring context on first use and keeps both for the life of the
// process. The serial goes up with each font change, so a caller that stored it with a layout can
// tell that the layout was shaped with an older set of fonts.
unsigned serial = 1;
}

PangoFontMap* pangoFontMap() {
    static PangoFontMap* map = pango_cairo_font_map_new();
    return map;
}

PangoContext* pangoContext() {
    static PangoContext* ctx = [] {
        PangoContext* c = pango_font_map_create_context(pangoFontMap());
        pango_cairo_context_set_resolution(c, 72);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(c, options);
        // The context keeps its own copy of the options.
        cairo_font_options_destroy(options);
        return c;
    }();
    return ctx;
}

void pangoFontsChanged() {
    ++serial;
    pango_context_changed(pangoContext());
}

unsigned pangoFontSerial() { return serial; }

}  // namespace rt
