/*
 * Paints the pictures of a game-picking screen and describes how they are arranged, then writes
 * both to one directory. The drawing helpers each return a finished surface, which is saved as PNG
 * and registered in the manifest under a short entry name. The layout helpers build a JSON tree
 * that refers to the pictures by those same names, so a renamed picture must be renamed in the
 * tree too. The tree goes into the manifest's layout before the manifest is saved as "pack.json".
 */
#include "PickerPainter.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "Color.h"
#include "ContentGenerator.h"
#include "EmojiRenderer.h"
#include "Paths.h"
#include "Surface.h"

namespace contenttools {

namespace {

using nlohmann::json;
constexpr double kPi = std::numbers::pi;
const char* const kTitleFont = "URW Bookman Bold";
const char* const kLabelFont = "Liberation Sans Bold";

// Only sets the source, with y0 and y1 in drawing coordinates; the caller fills afterwards. The
// path is not touched, so a shape may be built before or after this call.
void vertical(cairo_t* cr, double y0, double y1, const Color& top, const Color& bottom, double alpha = 1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    top.addStop(p, 0, alpha);
    bottom.addStop(p, 1, alpha);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// Centred text, fitted to `maxWidth`; gold titles get an outline and a gradient, labels a plain fill.
void words(cairo_t* cr, const std::string& text, const char* font, double size, double cx, double cy,
           double maxWidth, const Color& fill, bool gold = false) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* fd = pango_font_description_from_string(font);
    PangoRectangle ink, logical;
    // Steps the size down by 8% until the text fits or the size is below 10: a 24 pixel label
    // tries 22.08, then about 20.3. Later steps use the reduced size, so the gold outline thins
    // along with the letters.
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
    cairo_move_to(cr, x + 2, y + 3);
    pango_cairo_layout_path(cr, layout);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    // Gold text ignores `fill`, which is why its callers pass a plain Color{}. The outline is
    // stroked first and the gradient fill then covers its inner half, keeping the letters at full
    // weight.
    if (gold) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, size / 9);
        cairo_set_source_rgb(cr, 0.22, 0.12, 0.05);
        cairo_stroke_preserve(cr);
        vertical(cr, y, y + logical.height, Color::parse("#fff0b0"), Color::parse("#dc9430"));
    } else {
        fill.apply(cr);
    }
    cairo_fill(cr);
    cairo_restore(cr);
    g_object_unref(layout);
}

void emoji(cairo_t* cr, const EmojiRenderer& renderer, const char* glyph, double size, double angle, double cx,
           double cy) {
    // Centres the picture by its rendered size, which varies with the glyph and the angle, so
    // positions in the callers are centres and not corners.
    Surface s = renderer.render(glyph, size, angle);
    cairo_set_source_surface(cr, s.raw(), cx - s.width() / 2.0, cy - s.height() / 2.0);
    cairo_paint(cr);
}

Surface background(const EmojiRenderer& renderer) {
    Surface s(PickerPainter::kWidth, PickerPainter::kHeight);
    cairo_t* cr = s.context();
    const double w = PickerPainter::kWidth, h = PickerPainter::kHeight;
    cairo_rectangle(cr, 0, 0, w, h);
    vertical(cr, 0, h, Color::parse("#2b1a52"), Color::parse("#0f3b4f"));
    cairo_fill(cr);
    // Soft light from the top and a scatter of stars.
    cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2, 60, 10, w / 2, 60, 420);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.85, 0.55, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.85, 0.55, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // A fixed seed and a wrapping 32-bit step give the same sky on every run. The first step
    // yields 3429651764: shifted right by 8, modulo 600, x is 277; shifted by 4, modulo 1024, y is
    // 339; modulo 5 is 4, so the radius is 2.2; modulo 7 is 0, so the opacity is 0.25. Another
    // seed moves the whole field.
    uint32_t seed = 7;
    for (int i = 0; i < 70; ++i) {
        seed = seed * 1103515245u + 12345u;
        double x = (seed >> 8) % 600, y = ((seed >> 4) % 1024);
        double r = 0.8 + (seed % 5) * 0.35;
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 0.9, 0.25 + (seed % 7) * 0.06);
        cairo_fill(cr);
    }
    // The header band and the publisher's name.
    roundedRect(cr, 20, 20, w - 40, 110, 24);
    vertical(cr, 20, 130, Color::parse("#5b3a9c"), Color::parse("#2e1d5c"), 0.85);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 0.93, 0.74, 0.32, 0.9);
    cairo_stroke(cr);
    emoji(cr, renderer, "\U0001F426", 52, -8, 70, 75);
    // The name and the line below it are centred 20 pixels left of the middle; the layout puts the
    // quit button over the right end of this band, at x = 474.
    words(cr, "Brindle Cove", kTitleFont, 44, w / 2 - 20, 62, 330, Color{}, true);
    words(cr, "G A M E S", kLabelFont, 18, w / 2 - 20, 108, 300, Color::parse("#dcd2ee"));
    // The welcome strip under the header, where the player's name shows.
    roundedRect(cr, 110, 146, w - 220, 46, 23);
    // The layout's player name field, at y = 152 and 36 high, lies inside this strip, which runs
    // from 146 to 192. Move the two together.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    cairo_surface_flush(s.raw());
    return s;
}

// A game's tile: a framed picture with its name and what kind of game it is.
Surface tile(const EmojiRenderer& renderer, const std::string& name, const std::string& kind, const Color& top,
             const Color& bottom, const char* glyph, const char* accent) {
    // The size is tied to the layout, which sets the tiles at x = 44 and 314: the first ends at
    // 294, leaving a gap of 20. The face stops 8 pixels short of the right edge to make room for
    // the shadow, so texts centre on (w - 8) / 2 = 121.
    const double w = 250, h = 340;
    Surface s(static_cast<int>(w), static_cast<int>(h));
    cairo_t* cr = s.context();
    roundedRect(cr, 7, 10, w - 10, h - 12, 26);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    roundedRect(cr, 3, 3, w - 11, h - 15, 26);
    vertical(cr, 0, h, top, bottom);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    cairo_set_source_rgb(cr, 0.95, 0.78, 0.36);
    cairo_stroke(cr);
    // The picture window.
    roundedRect(cr, 18, 18, w - 44, 190, 18);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
    cairo_fill(cr);
    // The accent is drawn first, so the large glyph lies over it where the two meet.
    emoji(cr, renderer, accent, 54, 14, w - 70, 62);
    emoji(cr, renderer, glyph, 120, -6, (w - 8) / 2 - 6, 118);
    words(cr, name, kTitleFont, 30, (w - 8) / 2, 240, w - 36, Color{}, true);
    words(cr, kind, kLabelFont, 17, (w - 8) / 2, 278, w - 36, Color::parse("#f4ecff"));
    // The play ribbon.
    roundedRect(cr, 58, 292, w - 124, 30, 15);
    cairo_set_source_rgb(cr, 0.99, 0.79, 0.16);
    cairo_fill(cr);
    words(cr, "PLAY", kLabelFont, 18, (w - 8) / 2, 307, 120, Color::parse("#3e2723"));
    cairo_surface_flush(s.raw());
    return s;
}

Surface pill(const std::string& text, double w, const Color& fill, const Color& ink) {
    const double h = 64;
    // The picture is 6 wider and 8 higher than the pill to hold the shadow, which is offset by 4
    // and 7. For w = 250 that makes 256 by 72, with the shadow ending at 254 and 71. The label
    // centres on the pill, not on the picture.
    Surface s(static_cast<int>(w + 6), static_cast<int>(h + 8));
    cairo_t* cr = s.context();
    roundedRect(cr, 4, 7, w, h, h / 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    roundedRect(cr, 0, 0, w, h, h / 2);
    vertical(cr, 0, h, fill.lighter(0.25), fill.darker(0.15));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_stroke(cr);
    roundedRect(cr, 10, 5, w - 20, h * 0.36, h * 0.18);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    cairo_fill(cr);
    words(cr, text, kLabelFont, 24, w / 2, h / 2, w - 30, ink);
    cairo_surface_flush(s.raw());
    return s;
}

// A framed panel with a caption: the place of the news view or of the banner.
Surface panel(double w, double h, const std::string& caption) {
    // The fill is partly transparent, so the background shows through. The caption sits in the
    // middle and shrinks to keep 15 pixels free on each side.
    Surface s(static_cast<int>(w), static_cast<int>(h));
    cairo_t* cr = s.context();
    roundedRect(cr, 2, 2, w - 4, h - 4, 16);
    cairo_set_source_rgba(cr, 0.05, 0.03, 0.12, 0.55);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 0.93, 0.74, 0.32, 0.8);
    cairo_stroke(cr);
    words(cr, caption, kLabelFont, 20, w / 2, h / 2, w - 30, Color::parse("#cfc4e6"));
    cairo_surface_flush(s.raw());
    return s;
}

// The picture's name doubles as the child's name, and `entry` must match one registered through
// `add`. Braced pairs that start with a text become a json object, so each pair here is a field.
json bitmap(const std::string& entry, double x = 0, double y = 0) {
    return {{"type", "bitmap"}, {"name", entry}, {"entry", entry}, {"x", x}, {"y", y}};
}

// A clickable container holding one picture.
json button(const std::string& name, const std::string& entry, double x, double y) {
    // The position belongs to the container and the picture inside stays at 0, 0. json::array
    // keeps the children a list even though there is just one.
    return {{"type", "container"}, {"name", name}, {"x", x}, {"y", y}, {"children", json::array({bitmap(entry)})}};
}

json text(const std::string& name, double x, double y, double w, double h, double size, const char* color,
          bool input, bool visible = true) {
    // Font, weight and alignment are fixed for every field; the colour is passed on as text, not
    // parsed here.
    return {{"type", "text"}, {"name", name}, {"x", x}, {"y", y}, {"width", w}, {"height", h},
            {"font", "Arial"}, {"size", size}, {"color", color}, {"bold", true}, {"align", "center"},
            {"input", input}, {"visible", visible}};
}

}  // namespace

PackManifest PickerPainter::write(const std::string& outDir) {
    std::filesystem::create_directories(outDir);
    EmojiRenderer renderer;
    PackManifest m;
    m.packClass = "combopicker";
    m.documentClass = "rt.DisplayModule";
    m.width = kWidth;
    m.height = kHeight;
    // Saves a picture and registers it in one step, so the file and its entry cannot drift apart:
    // "pillQuit" becomes pillQuit.png with class Picker_pillQuit. The call order is the order of
    // the manifest's entries.
    auto add = [&](const std::string& entry, const Surface& picture) {
        ContentGenerator::writeFile(outDir + "/" + entry + ".png", picture.pngBytes());
        m.entries.push_back({entry, entry + ".png", "bitmap", "Picker_" + entry});
    };
    const Color gold = Color::parse("#f6c343"), violet = Color::parse("#7e57c2"), teal = Color::parse("#26a69a");
    const Color ink = Color::parse("#2a1b0e"), white = Color::parse("#ffffff");
    add("background", background(renderer));
    add("tileLarkspur", tile(renderer, "Larkspur Quest", "Hidden objects", Color::parse("#8e5bd6"),
                             Color::parse("#3b1f73"), "\U0001F50D", "\U0001F33F"));
    add("tileBubblePop", tile(renderer, "Bubble Pop", "Pop them all", Color::parse("#29b6f6"),
                              Color::parse("#0b4f7a"), "\U0001F420", "\U0001F388"));
    add("pillMore", pill("More \u25B8", 220, violet, white));
    add("pillGames", pill("\u25C2 Games", 250, violet, white));
    add("pillMoreGames", pill("More games", 250, gold, ink));
    add("pillPuzzle", pill("Puzzle games", 250, teal, white));
    add("pillStore", pill("Marigold Manor", 250, gold, ink));
    add("pillNextAd", pill("Next advert", 250, teal, white));
    add("pillQuit", pill("Quit", 100, Color::parse("#e53935"), white));
    add("panelNews", panel(520, 230, "News from Brindle Cove"));
    add("panelAd", panel(300, 250, "Our other games"));
    {
        // As wide as the whole page, so a heading centred in its strip is centred on the page when
        // the layout places the strip at x = 0.
        Surface s(kWidth, 70);
        cairo_t* cr = s.context();
        words(cr, "Pick a game", kTitleFont, 40, kWidth / 2.0, 35, 520, Color{}, true);
        cairo_surface_flush(s.raw());
        add("titleGames", s);
        Surface more(kWidth, 70);
        words(more.context(), "News and more", kTitleFont, 40, kWidth / 2.0, 35, 520, Color{}, true);
        cairo_surface_flush(more.raw());
        add("titleMore", more);
    }

    // The first child holds what every page shares; the wrapper looks into it for named children.
    json frame = {{"type", "container"},
                  {"name", "frame"},
                  {"children", json::array({bitmap("background"),
                                            text("txt_playerName", 110, 152, 380, 36, 22, "0xFFF3C4", true),
                                            button("btn_quit", "pillQuit", 474, 44),
                                            text("txt_deviceId", 20, 1000, 560, 22, 13, "0xBFD8E6", false, false)})}};
    // Has no children and no position: the container carries nothing but its name.
    json marker = {{"type", "container"}, {"name", "event_reportGameState_mainMenu"}};
    json games = {{"type", "container"},
                  {"name", "page_games"},
                  {"children", json::array({bitmap("titleGames", 0, 236),
                                            button("btn_loadgame_game", "tileLarkspur", 44, 330),
                                            button("btn_loadgame_bubblepop", "tileBubblePop", 314, 330),
                                            button("btn_showpage_more", "pillMore", 190, 760)})}};
    // Builds the same record as button(), so in the finished tree only the name tells a place for
    // content from something to click.
    auto place = [](const char* name, const char* entry, double x, double y) {
        return json{{"type", "container"}, {"name", name}, {"x", x}, {"y", y},
                    {"children", json::array({bitmap(entry)})}};
    };
    // Starts hidden, while the games page has no `visible` field. The rows are spaced by hand from
    // the picture heights: the news panel fills 284 to 514, the first pills 525 to 597 and the
    // advert panel 602 to 852. A taller picture means moving the rows below it.
    json more = {{"type", "container"},
                 {"name", "page_more"},
                 {"visible", false},
                 {"children", json::array({bitmap("titleMore", 0, 208),
                                           place("content_webview_news", "panelNews", 40, 284),
                                           button("btn_showpage_games", "pillGames", 30, 525),
                                           button("btn_showNextAd", "pillNextAd", 320, 525),
                                           place("content_ad300x250_picker", "panelAd", 150, 602),
                                           button("btn_moregames", "pillMoreGames", 30, 864),
                                           button("btn_moregamescategory_puzzle", "pillPuzzle", 320, 864),
                                           button("btn_openapppurchasepage_com.brindlecove.marigoldmanor",
                                                  "pillStore", 175, 934)})}};
    // The array keeps this order, with the shared frame and its background ahead of both pages.
    m.layout = {{"children", json::array({frame, marker, games, more})}};
    // Must come after the layout is set, or the file would lack it. The temporary stream closes at
    // the end of the statement, before the manifest is returned.
    std::ofstream(outDir + "/pack.json") << m.toJson().dump(1);
    return m;
}

}  // namespace contenttools
