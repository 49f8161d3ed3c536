/*
 * Turns the advert recipe into one banner per game and two more-games pages built from those same
 * banners. The recipe is read and checked in full before anything is written, then each banner is
 * drawn, saved and kept in memory, and both pages paste the kept surfaces. Text goes through Pango
 * layouts that the helpers create and release, and glyphs come from one emoji renderer shared by
 * the whole run. The light spots follow from fixed seeds, so their places depend only on a game's
 * position in the recipe.
 */
#include "AdvertPainter.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "Color.h"
#include "ContentGenerator.h"
#include "EmojiRenderer.h"
#include "Paths.h"
#include "Surface.h"

namespace contenttools {

namespace {

constexpr double kPi = std::numbers::pi;

struct Game {
    std::string id, title, tagline, cta;
    std::vector<std::string> emoji;
    Color top, bottom, accent;
};

// Every field except "cta" is required, and a missing one throws from at(). An empty emoji list is
// refused here because banner() reads emoji[0] without asking, and an empty game list because the
// pages would have no cards.
std::vector<Game> readGames(const nlohmann::json& recipe) {
    std::vector<Game> games;
    for (const auto& g : recipe.at("games")) {
        Game game;
        game.id = g.at("id").get<std::string>();
        game.title = g.at("title").get<std::string>();
        game.tagline = g.at("tagline").get<std::string>();
        game.cta = g.value("cta", std::string("Play free"));
        for (const auto& e : g.at("emoji")) game.emoji.push_back(e.get<std::string>());
        if (game.emoji.empty()) throw std::runtime_error("advert " + game.id + " names no emoji");
        game.top = Color::parse(g.at("top").get<std::string>());
        game.bottom = Color::parse(g.at("bottom").get<std::string>());
        game.accent = Color::parse(g.at("accent").get<std::string>());
        games.push_back(std::move(game));
    }
    if (games.empty()) throw std::runtime_error("the advert recipe names no games");
    return games;
}

// The caller owns the returned layout and must release it with g_object_unref. The size is
// absolute, in the units of the cairo context and not in points, so 34 becomes 34 * PANGO_SCALE.
// Without a positive width the text is never wrapped; with one, it wraps between words and its
// lines are centred inside that width.
PangoLayout* layoutFor(cairo_t* cr, const std::string& text, const char* font, double size, double width = -1) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* fd = pango_font_description_from_string(font);
    pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    if (width > 0) {
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    }
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

// Measured without a wrap width, so the result tells whether the text would fit on one line at
// this size.
double oneLineWidth(cairo_t* cr, const std::string& text, const char* font, double size) {
    PangoLayout* layout = layoutFor(cr, text, font, size);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    g_object_unref(layout);
    return logical.width;
}

// Centred text: a dark outline under a gold (or plain) fill.
void words(cairo_t* cr, const std::string& text, const char* font, double size, double cx, double cy,
           const Color& fill, bool outlined, double width = -1) {
    PangoLayout* layout = layoutFor(cr, text, font, size, width);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // With a wrap width Pango already centres the lines in the box, so the box itself is centred:
    // cx 150 and width 276 start at x = 12. Otherwise the measured width of the text is halved.
    const double x = width > 0 ? cx - width / 2 : cx - logical.width / 2.0;
    const double y = cy - logical.height / 2.0;
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    if (outlined) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, size / 7);
        cairo_set_source_rgba(cr, 0.12, 0.06, 0.04, 0.9);
        // The outline goes first and keeps the path, so the fill that follows covers its inner
        // half. At size 34 the line is about 4.9 wide and about 2.4 of it shows around the
        // letters.
        cairo_stroke_preserve(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + logical.height);
        fill.lighter(0.35).addStop(p, 0);
        fill.addStop(p, 1);
        cairo_set_source(cr, p);
        // The context holds its own reference to the pattern, so dropping ours before the fill is
        // fine.
        cairo_pattern_destroy(p);
    } else {
        fill.apply(cr);
    }
    cairo_fill(cr);
    g_object_unref(layout);
}

void emoji(cairo_t* cr, const EmojiRenderer& renderer, const std::string& glyph, double size, double angle,
           double cx, double cy, double alpha = 1.0) {
    // Centring uses the size of the rendered picture, not `size`, since the two can differ once
    // the glyph is turned.
    Surface picture = renderer.render(glyph, size, angle);
    cairo_set_source_surface(cr, picture.raw(), cx - picture.width() / 2.0, cy - picture.height() / 2.0);
    cairo_paint_with_alpha(cr, alpha);
}

// Soft light spots, placed the same way every build.
void bokeh(cairo_t* cr, double width, double height, int count, unsigned seed) {
    for (int i = 0; i < count; ++i) {
        // A linear congruential step that relies on unsigned wrap-around, which C++ defines. The
        // lowest eight bits are shifted away because they repeat after short cycles. The radius
        // below falls between 6 and 27.
        seed = seed * 1103515245u + 12345u;
        double x = (seed >> 8) % static_cast<unsigned>(width);
        seed = seed * 1103515245u + 12345u;
        double y = (seed >> 8) % static_cast<unsigned>(height);
        seed = seed * 1103515245u + 12345u;
        double r = 6 + (seed >> 8) % 22;
        cairo_pattern_t* spot = cairo_pattern_create_radial(x, y, 0, x, y, r);
        cairo_pattern_add_color_stop_rgba(spot, 0, 1, 1, 1, 0.16);
        cairo_pattern_add_color_stop_rgba(spot, 1, 1, 1, 1, 0);
        cairo_set_source(cr, spot);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(spot);
    }
}

Surface banner(const Game& game, const EmojiRenderer& renderer, unsigned seed) {
    const double w = AdvertPainter::kBannerWidth, h = AdvertPainter::kBannerHeight;
    Surface s(static_cast<int>(w), static_cast<int>(h));
    cairo_t* cr = s.context();
    roundedRect(cr, 1, 1, w - 2, h - 2, 18);
    cairo_pattern_t* ground = cairo_pattern_create_linear(0, 0, 0, h);
    game.top.addStop(ground, 0);
    game.bottom.addStop(ground, 1);
    cairo_set_source(cr, ground);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(ground);
    // The clip holds the light spots and glyphs inside the rounded card, and the restore lifts it
    // before the words are drawn.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    bokeh(cr, w, h, 14, seed);
    // The game's motif: one large glyph and its companions, behind the words.
    emoji(cr, renderer, game.emoji[0], 96, -12, w - 70, 78);
    // Only the first glyph is certain to exist, so each companion is drawn only if the recipe
    // names it.
    if (game.emoji.size() > 1) emoji(cr, renderer, game.emoji[1], 44, 14, 48, 54, 0.95);
    if (game.emoji.size() > 2) emoji(cr, renderer, game.emoji[2], 36, -20, 122, 36, 0.9);
    cairo_restore(cr);
    cairo_set_line_width(cr, 3);
    game.accent.apply(cr);
    cairo_stroke(cr);
    // A long title gets smaller before it wraps: two lines would run into the tagline and the motif.
    double titleSize = 34;
    while (titleSize > 24 && oneLineWidth(cr, game.title, "URW Bookman Bold", titleSize) > w - 24) titleSize -= 1;
    // The same limit of w - 24 = 276 is used for measuring and for wrapping. A title still too
    // wide at size 24 wraps here, and its lines are centred together around y = 138.
    words(cr, game.title, "URW Bookman Bold", titleSize, w / 2, 138, game.accent, true, w - 24);
    words(cr, game.tagline, "Liberation Sans Bold", 15, w / 2, 176, Color{0.96, 0.94, 0.98}, false, w - 30);
    // The call to action.
    const double bw = 150, bh = 38, bx = (w - bw) / 2, by = h - bh - 16;
    // The button spans 75 to 225 across and 196 to 234 down. Its shadow is the same shape 3 lower
    // and has to be painted first, so that only the lower rim shows.
    roundedRect(cr, bx, by + 3, bw, bh, bh / 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    roundedRect(cr, bx, by, bw, bh, bh / 2);
    cairo_pattern_t* pill = cairo_pattern_create_linear(0, by, 0, by + bh);
    game.accent.lighter(0.25).addStop(pill, 0);
    game.accent.darker(0.15).addStop(pill, 1);
    cairo_set_source(cr, pill);
    cairo_fill(cr);
    cairo_pattern_destroy(pill);
    words(cr, game.cta, "Liberation Sans Bold", 18, w / 2, by + bh / 2, game.bottom.darker(0.3), false);
    // Finishes pending drawing, so that code reading the pixels directly sees the whole picture.
    cairo_surface_flush(s.raw());
    return s;
}

// The more-games page: a heading, the games' banners as cards, and how to go back.
Surface page(const std::vector<Surface>& cards, bool landscape, const EmojiRenderer& renderer) {
    const int w = landscape ? 1024 : 600, h = landscape ? 600 : 1024;
    Surface s(w, h);
    cairo_t* cr = s.context();
    cairo_pattern_t* ground = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(ground, 0, 0.30, 0.20, 0.52);
    cairo_pattern_add_color_stop_rgb(ground, 1, 0.11, 0.07, 0.22);
    cairo_set_source(cr, ground);
    cairo_paint(cr);
    cairo_pattern_destroy(ground);
    bokeh(cr, w, h, landscape ? 40 : 46, 97);
    const Color gold = Color::parse("#f2c14e");
    const double headingY = landscape ? 62 : 70;
    emoji(cr, renderer, "\U0001F426", 40, -8, w / 2.0 - 214, headingY);
    words(cr, "More Games", "URW Bookman Bold", 52, w / 2.0, headingY, gold, true);
    words(cr, "from Brindle Cove", "Liberation Sans Bold", 20, w / 2.0, headingY + 46, Color{0.88, 0.84, 0.95}, false);
    const double cw = AdvertPainter::kBannerWidth, ch = AdvertPainter::kBannerHeight;
    const double gap = landscape ? 32 : 22;
    const double count = static_cast<double>(cards.size());
    for (size_t i = 0; i < cards.size(); ++i) {
        double x, y;
        if (landscape) {
            // The row of cards is centred as a whole. Three cards take 3 * 300 + 2 * 32 = 964 of
            // the 1024, so they start at x = 30, 362 and 694.
            x = (w - (count * cw + (count - 1) * gap)) / 2 + i * (cw + gap);
            y = 180;
        } else {
            x = (w - cw) / 2;
            // Cards stack downwards 272 apart: three of them start at y = 150, 422 and 694, and
            // the last ends at 944, above the closing line of text.
            y = 150 + i * (ch + gap);
        }
        roundedRect(cr, x + 4, y + 6, cw - 2, ch - 2, 18);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        cairo_fill(cr);
        cairo_set_source_surface(cr, cards[i].raw(), x, y);
        cairo_paint(cr);
    }
    words(cr, "Tap anywhere to return to the game", "Liberation Sans Bold", landscape ? 22 : 21, w / 2.0,
          landscape ? h - 62 : h - 36, Color{0.95, 0.92, 1.0}, false);
    cairo_surface_flush(s.raw());
    return s;
}

}  // namespace

void AdvertPainter::write(const nlohmann::json& recipe, const std::string& outDir) {
    const auto games = readGames(recipe);
    std::filesystem::create_directories(outDir + "/ads");
    EmojiRenderer renderer;
    std::vector<Surface> cards;
    unsigned seed = 11;
    for (const auto& game : games) {
        // The seed is raised before it is passed, so the banners get 28, 45, 62 and so on.
        // Changing the order of the games in the recipe therefore also changes their light spots.
        Surface picture = banner(game, renderer, seed += 17);
        ContentGenerator::writeFile(outDir + "/ads/" + game.id + ".png", picture.pngBytes());
        // The move comes last because the PNG above is made from the same surface.
        cards.push_back(std::move(picture));
    }
    // Both pages need every card, so they can only be drawn after the loop.
    ContentGenerator::writeFile(outDir + "/moregamesL.jpg", page(cards, true, renderer).jpegBytes(88));
    ContentGenerator::writeFile(outDir + "/moregamesP.jpg", page(cards, false, renderer).jpegBytes(88));
}

}  // namespace contenttools
