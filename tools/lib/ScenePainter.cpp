// Cairo paintings of the twenty scenes; every random choice comes from the recipe's seed.
#include "ScenePainter.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "Paths.h"
#include "Rng.h"

namespace contenttools {

namespace {

// Paints a scene's backdrop on a cairo surface from a style, a seed and a palette, then lays
// clutter and covering pieces over it. paintBackground picks one painter for the style, and each
// painter works from back to front, so later shapes hide the edges of earlier ones. Each starts a
// fresh Rng from the same seed, which makes the order of draws part of the picture: one draw more
// or less shifts whatever is drawn at random after it. Pieces seed their outline from their name
// instead, so paintPiece and cutPiece agree on the shape without sharing state.
constexpr double kPi = std::numbers::pi;
constexpr double W = ScenePainter::kWidth;
constexpr double H = ScenePainter::kHeight;

// Only sets the source; the caller still has to fill or paint. Above y0 and below y1 the end
// colours carry on, so a shape may reach past the gradient.
void verticalGradient(cairo_t* cr, double y0, double y1, const Color& top, const Color& bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    top.addStop(p, 0);
    bottom.addStop(p, 1);
    cairo_set_source(cr, p);
    // The context holds its own reference by now, so the pattern can be released before it is
    // used.
    cairo_pattern_destroy(p);
}

void cloud(cairo_t* cr, Rng& rng, double cx, double cy, double s) {
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    // The five puffs form one path and are filled once; filled one by one, the translucent white
    // would build up where they overlap. With s = 30 their centres run from 27 px left of cx to 27
    // px right of it.
    for (int i = 0; i < 5; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + (i - 2) * s * 0.45, cy + rng.uniform(-0.15, 0.1) * s, s * rng.uniform(0.35, 0.55),
                  0, 2 * kPi);
    }
    cairo_fill(cr);
}

// Draws a ridge across the full width and fills it down to `bottom`. The points between its four
// spans lie from one amplitude above baseY to 0.4 below it: for baseY 380 and amplitude 60, from
// 320 to 404. The control points sit higher still, so each span bulges upwards.
void hill(cairo_t* cr, Rng& rng, double baseY, double amplitude, const Color& c, double bottom) {
    cairo_move_to(cr, 0, bottom);
    cairo_line_to(cr, 0, baseY);
    const int n = 4;
    double x = 0, y = baseY;
    for (int i = 0; i < n; ++i) {
        const double nx = W * (i + 1) / n;
        const double ny = baseY + rng.uniform(-amplitude, amplitude * 0.4);
        cairo_curve_to(cr, x + (nx - x) * 0.4, y - amplitude * rng.uniform(0.3, 1.0), x + (nx - x) * 0.6,
                       ny - amplitude * rng.uniform(0.3, 1.0), nx, ny);
        x = nx;
        y = ny;
    }
    cairo_line_to(cr, W, bottom);
    cairo_close_path(cr);
    verticalGradient(cr, baseY - amplitude, bottom, c.lighter(0.12), c.darker(0.15));
    cairo_fill(cr);
}

// `groundY` is the foot of the trunk and `s` scales the whole tree. The round crown takes 18
// random draws and the pine none, so switching a tree from one kind to the other changes all
// random shapes painted after it in the same scene.
void tree(cairo_t* cr, Rng& rng, double x, double groundY, double s, const Color& leaf, bool pine) {
    cairo_set_source_rgb(cr, 0.42, 0.28, 0.17);
    cairo_rectangle(cr, x - s * 0.08, groundY - s * 0.6, s * 0.16, s * 0.6);
    cairo_fill(cr);
    if (pine) {
        // Tiers go from the bottom up, each narrower, darker and over the one below. For s = 100
        // they are 70, 53 and 36 px wide, and the top one peaks 195 px above the ground.
        for (int i = 0; i < 3; ++i) {
            const double w = s * (0.7 - i * 0.17), top = groundY - s * (0.9 + i * 0.35);
            cairo_move_to(cr, x, top - s * 0.35);
            cairo_line_to(cr, x + w / 2, top + s * 0.25);
            cairo_line_to(cr, x - w / 2, top + s * 0.25);
            cairo_close_path(cr);
            leaf.darker(0.1 * i).apply(cr);
            cairo_fill(cr);
        }
        return;
    }
    for (int i = 0; i < 6; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + rng.uniform(-0.3, 0.3) * s, groundY - s * rng.uniform(0.75, 1.15),
                  s * rng.uniform(0.25, 0.38), 0, 2 * kPi);
    }
    // One gradient covers all six leaf circles, so they read as a single crown. Its inner circle
    // lies up and to the left of the outer one, which puts the light on that side.
    cairo_pattern_t* p =
        cairo_pattern_create_radial(x - s * 0.15, groundY - s * 1.1, s * 0.05, x, groundY - s * 0.9, s * 0.7);
    leaf.lighter(0.25).addStop(p, 0);
    leaf.darker(0.2).addStop(p, 1);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_fill(cr);
}

// The halo reaches three radii out and fades to nothing, so it has no visible rim. It goes on
// before the disc, which would otherwise be tinted by it.
void sun(cairo_t* cr, double x, double y, double r, bool moon) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, r * 0.5, x, y, r * 3);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, moon ? 1 : 0.95, moon ? 0.9 : 0.6, moon ? 0.35 : 0.6);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 0.8, 0);
    cairo_set_source(cr, glow);
    cairo_pattern_destroy(glow);
    cairo_arc(cr, x, y, r * 3, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, moon ? 0.97 : 0.9, moon ? 0.85 : 0.45);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
    if (moon) {
        cairo_set_source_rgba(cr, 0.8, 0.78, 0.65, 0.5);
        cairo_arc(cr, x - r * 0.3, y - r * 0.2, r * 0.22, 0, 2 * kPi);
        cairo_arc(cr, x + r * 0.35, y + r * 0.3, r * 0.15, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

void stars(cairo_t* cr, Rng& rng, double maxY, int n) {
    for (int i = 0; i < n; ++i) {
        cairo_set_source_rgba(cr, 1, 1, rng.uniform(0.8, 1), rng.uniform(0.4, 1));
        cairo_arc(cr, rng.uniform(0, W), rng.uniform(0, maxY), rng.uniform(0.6, 1.8), 0, 2 * kPi);
        cairo_fill(cr);
    }
}

void grass(cairo_t* cr, Rng& rng, double y0, double y1, const Color& c, int n) {
    cairo_set_line_width(cr, 1.5);
    for (int i = 0; i < n; ++i) {
        const double x = rng.uniform(0, W), y = rng.uniform(y0, y1);
        c.mix(Color{1, 1, 0.6}, rng.uniform(0, 0.3)).apply(cr, 0.7);
        // Three blades share one foot and fan out to the left, straight up and to the right. They
        // are stroked together, so a tuft has one colour, and tips can stand up to 14 px above y0.
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + k * 2, y - 5, x + k * 5, y - 8, x + k * 6, y - rng.uniform(8, 14));
        }
        cairo_stroke(cr);
    }
}

void flowers(cairo_t* cr, Rng& rng, double y0, double y1, int n) {
    const Color petals[] = {{0.95, 0.45, 0.6}, {1, 0.85, 0.3}, {0.7, 0.55, 0.95}, {1, 1, 1}};
    for (int i = 0; i < n; ++i) {
        const double x = rng.uniform(0, W), y = rng.uniform(y0, y1), r = rng.uniform(2.5, 4.5);
        // The index must stay within 0 to 3, the four petal colours above.
        petals[rng.integer(0, 3)].apply(cr);
        // Five petals stand 72 degrees apart around (x, y); the yellow middle comes after them to
        // cover the place where they meet.
        for (int k = 0; k < 5; ++k) {
            cairo_arc(cr, x + std::cos(k * 2 * kPi / 5) * r, y + std::sin(k * 2 * kPi / 5) * r, r * 0.7, 0,
                      2 * kPi);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 1, 0.8, 0.2);
        cairo_arc(cr, x, y, r * 0.5, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

}  // namespace

// Absent keys fall back to a room with seed 1 and an empty palette, while a value of the wrong
// type throws from the JSON library. Rejecting unknown styles here lets paintBackground treat
// whatever its tests leave over as "night".
ScenePainter::ScenePainter(const nlohmann::json& background)
    : style_(background.value("style", "room")),
      seed_(background.value("seed", 1ull)),
      palette_(background.value("palette", nlohmann::json::object())) {
    static const char* const known[] = {"room", "outdoor", "shore", "snow", "night"};
    bool ok = false;
    for (const char* k : known) ok = ok || style_ == k;
    if (!ok) throw std::runtime_error("unknown background style \"" + style_ + "\"");
}

// A plain string serves for every index, and an array too short for the index gives its first
// colour: with a one-colour "sky", both the top and the bottom of the sky get that colour. A
// missing key, an empty array or a value of another type gives the fallback.
Color ScenePainter::color(const char* key, int index, const char* fallback) const {
    if (palette_.contains(key)) {
        const nlohmann::json& v = palette_[key];
        if (v.is_string()) return Color::parse(v.get<std::string>());
        if (v.is_array() && static_cast<int>(v.size()) > index)
            return Color::parse(v[index].get<std::string>());
        if (v.is_array() && !v.empty()) return Color::parse(v[0].get<std::string>());
    }
    return Color::parse(fallback);
}

// The window is placed first because the curtains, the picture and the closing light all take
// their position from it. Its draw also comes before those for the cloud, the picture and the rug.
void ScenePainter::paintRoom(cairo_t* cr) const {
    Rng rng(seed_);
    const double floorY = 600;
    const Color wallTop = color("wall", 0, "#f0e0c0"), wallBottom = color("wall", 1, "#d0b890");
    const Color trim = color("trim", 0, "#806040"), accent = color("accent", 0, "#c05040");
    verticalGradient(cr, 0, floorY, wallTop, wallBottom);
    cairo_rectangle(cr, 0, 0, W, floorY);
    cairo_fill(cr);
    // Wallpaper: soft stripes with a small motif.
    for (double x = 0; x < W; x += 40) {
        wallTop.lighter(0.15).apply(cr, 0.35);
        cairo_rectangle(cr, x, 0, 16, floorY);
        cairo_fill(cr);
        // The last row is at y 500, or 530 in a shifted column, so the dots end above the
        // wainscot, which begins at 540.
        for (double y = 20; y < floorY - 80; y += 60) {
            wallBottom.darker(0.1).apply(cr, 0.25);
            // A stripe fills the first 16 px of each 40, so x + 28 is the middle of the plain gap.
            // Odd columns drop by 30, half the row distance, which staggers the dots.
            cairo_arc(cr, x + 28, y + (static_cast<int>(x / 40) % 2) * 30, 3, 0, 2 * kPi);
            cairo_fill(cr);
        }
    }
    // Window with a view.
    const double wx = rng.uniform(60, 330), wy = 70, ww = 190, wh = 210;
    // The frame is a solid plate 10 px larger on each side than the glass, and the view is painted
    // over its middle.
    trim.darker(0.2).apply(cr);
    roundedRect(cr, wx - 10, wy - 10, ww + 20, wh + 20, 6);
    cairo_fill(cr);
    verticalGradient(cr, wy, wy + wh, Color{0.5, 0.75, 0.95}, Color{0.85, 0.93, 1});
    cairo_rectangle(cr, wx, wy, ww, wh);
    cairo_fill(cr);
    // The clip keeps the cloud and the hill inside the glass. It has to end before the glazing
    // bars and curtains, as the curtains hang outside the window.
    cairo_save(cr);
    cairo_rectangle(cr, wx, wy, ww, wh);
    cairo_clip(cr);
    cloud(cr, rng, wx + ww * 0.35, wy + 50, 30);
    Color{0.45, 0.7, 0.4}.apply(cr);
    cairo_move_to(cr, wx, wy + wh);
    cairo_curve_to(cr, wx + ww * 0.3, wy + wh * 0.6, wx + ww * 0.7, wy + wh * 0.75, wx + ww, wy + wh * 0.65);
    cairo_line_to(cr, wx + ww, wy + wh);
    cairo_fill(cr);
    cairo_restore(cr);
    trim.apply(cr);
    cairo_rectangle(cr, wx + ww / 2 - 4, wy, 8, wh);
    cairo_rectangle(cr, wx, wy + wh / 2 - 4, ww, 8);
    cairo_fill(cr);
    // Curtains.
    for (int side = 0; side < 2; ++side) {
        const double cx = side == 0 ? wx - 34 : wx + ww + 4;
        cairo_pattern_t* p = cairo_pattern_create_linear(cx, 0, cx + 30, 0);
        // Five stops alternate between the accent and a darker shade, which reads as folds.
        for (int k = 0; k <= 4; ++k) (k % 2 ? accent.darker(0.25) : accent).addStop(p, k / 4.0);
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
        cairo_move_to(cr, cx, wy - 22);
        cairo_line_to(cr, cx + 30, wy - 22);
        cairo_curve_to(cr, cx + 26, wy + wh * 0.5, cx + 36, wy + wh * 0.9, cx + 32, wy + wh + 30);
        cairo_line_to(cr, cx - 2, wy + wh + 30);
        cairo_curve_to(cr, cx + 4, wy + wh * 0.8, cx - 4, wy + wh * 0.4, cx, wy - 22);
        cairo_fill(cr);
    }
    // A framed picture on the other side of the window.
    const double px = wx > 300 ? rng.uniform(40, 120) : rng.uniform(400, 470), py = rng.uniform(90, 150);
    trim.darker(0.3).apply(cr);
    cairo_rectangle(cr, px - 8, py - 8, 106, 86);
    cairo_fill(cr);
    verticalGradient(cr, py, py + 70, accent.lighter(0.5), wallTop.darker(0.1));
    cairo_rectangle(cr, px, py, 90, 70);
    cairo_fill(cr);
    sun(cr, px + 62, py + 22, 8, false);
    Color{0.4, 0.6, 0.35}.apply(cr);
    cairo_move_to(cr, px, py + 70);
    cairo_curve_to(cr, px + 30, py + 35, px + 60, py + 55, px + 90, py + 45);
    cairo_line_to(cr, px + 90, py + 70);
    cairo_fill(cr);
    // Shelves where things might rest.
    for (int i = 0; i < 2; ++i) {
        // The upper shelf hangs at y 340 on the left and the lower one at 460 on the right. Each
        // shadow is painted before its board, so it shows past the board's right end and lower
        // edge.
        const double sy = 340 + i * 120, sx = i == 0 ? 20 : 330, sw = 250;
        trim.darker(0.35).apply(cr, 0.35);
        cairo_rectangle(cr, sx + 4, sy + 12, sw, 8);
        cairo_fill(cr);
        verticalGradient(cr, sy, sy + 12, trim.lighter(0.2), trim.darker(0.2));
        cairo_rectangle(cr, sx, sy, sw, 12);
        cairo_fill(cr);
    }
    // Wainscot and skirting.
    verticalGradient(cr, floorY - 60, floorY, trim.lighter(0.1), trim.darker(0.25));
    cairo_rectangle(cr, 0, floorY - 60, W, 60);
    cairo_fill(cr);
    trim.darker(0.4).apply(cr, 0.5);
    for (double x = 30; x < W; x += 75) {
        cairo_rectangle(cr, x, floorY - 50, 50, 38);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // Floor boards in perspective.
    const Color floorTop = color("floor", 0, "#a06840"), floorBottom = color("floor", 1, "#6e4326");
    verticalGradient(cr, floorY, H, floorTop, floorBottom);
    cairo_rectangle(cr, 0, floorY, W, H - floorY);
    cairo_fill(cr);
    floorBottom.darker(0.3).apply(cr, 0.5);
    cairo_set_line_width(cr, 1.5);
    // The seams are 28 px apart at the wall and 90 px apart at the bottom edge, which makes the
    // floor seem to come towards the viewer.
    for (int i = -6; i <= 12; ++i) {
        cairo_move_to(cr, W / 2 + i * 28, floorY);
        cairo_line_to(cr, W / 2 + i * 90, H);
    }
    cairo_stroke(cr);
    // A rug.
    cairo_save(cr);
    cairo_translate(cr, W / 2 + rng.uniform(-60, 60), 715);
    // The squash turns the circle of radius 230 into an ellipse about 74 px high on each side of
    // its centre. The ring is stroked under the same scale, so its 6 px line thins to about 2 px
    // at the top and bottom.
    cairo_scale(cr, 1, 0.32);
    cairo_pattern_t* rug = cairo_pattern_create_radial(0, 0, 20, 0, 0, 230);
    accent.lighter(0.35).addStop(rug, 0);
    accent.addStop(rug, 0.7);
    accent.darker(0.3).addStop(rug, 1);
    cairo_set_source(cr, rug);
    cairo_pattern_destroy(rug);
    cairo_arc(cr, 0, 0, 230, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_set_line_width(cr, 6);
    cairo_arc(cr, 0, 0, 190, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Warm light from the window.
    cairo_pattern_t* light =
        cairo_pattern_create_radial(wx + ww / 2, wy + wh / 2, 20, wx + ww / 2, wy + wh, 520);
    // Warm at the window and 18% black far from it, this last layer tints the whole room. Anything
    // painted after it would miss that shading and look pasted on.
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 0.97, 0.85, 0.25);
    cairo_pattern_add_color_stop_rgba(light, 1, 0, 0, 0, 0.18);
    cairo_set_source(cr, light);
    cairo_pattern_destroy(light);
    cairo_paint(cr);
}

// Serves "outdoor" by day and, when the palette has no "sea", "night". The night flag changes the
// default sky, trades clouds and flowers for stars and a fire glow, and dims the path; the hills
// and ground keep the same fallback colours.
void ScenePainter::paintOutdoor(cairo_t* cr, bool night) const {
    Rng rng(seed_);
    const Color skyTop = color("sky", 0, night ? "#0d1b3a" : "#7ec8f0");
    const Color skyBottom = color("sky", 1, night ? "#2c3e6e" : "#d8f0ff");
    // The paint covers the full canvas although the gradient ends at 520, since the hills and the
    // ground hide the lower part.
    verticalGradient(cr, 0, 520, skyTop, skyBottom);
    cairo_paint(cr);
    if (night) {
        stars(cr, rng, 420, 160);
        sun(cr, rng.uniform(380, 520), 110, 34, true);
    } else {
        sun(cr, rng.uniform(420, 540), 90, 38, false);
        for (int i = 0; i < 4; ++i)
            cloud(cr, rng, rng.uniform(40, 560), rng.uniform(60, 240), rng.uniform(26, 44));
    }
    const Color far = color("far", 0, "#8fcf7a"), near = color("near", 0, "#5aa850");
    hill(cr, rng, 380, 60, far, H);
    // These trees belong between the two ridges: the nearer hill is painted next and can cover
    // their feet, which sets them in the distance. Every second one is a pine.
    for (int i = 0; i < 7; ++i)
        tree(cr, rng, rng.uniform(10, 590), rng.uniform(400, 440), rng.uniform(40, 60), far.darker(0.2),
             i % 2);
    hill(cr, rng, 470, 50, near, H);
    const Color groundTop = color("ground", 0, "#6dbb55"), groundBottom = color("ground", 1, "#3f8a3a");
    // The ground runs down to the canvas corners, so no part of the hills shows below its curved
    // upper edge.
    cairo_move_to(cr, 0, 560);
    cairo_curve_to(cr, 150, 530, 420, 590, W, 545);
    cairo_line_to(cr, W, H);
    cairo_line_to(cr, 0, H);
    cairo_close_path(cr);
    verticalGradient(cr, 540, H, groundTop, groundBottom);
    cairo_fill(cr);
    // A winding path.
    cairo_move_to(cr, 250, 560);
    cairo_curve_to(cr, 330, 640, 160, 720, 240, H);
    cairo_line_to(cr, 420, H);
    cairo_curve_to(cr, 330, 720, 470, 640, 300, 560);
    cairo_close_path(cr);
    groundTop.mix(Color{0.85, 0.75, 0.55}, 0.65).apply(cr, night ? 0.35 : 0.8);
    cairo_fill(cr);
    // Two trees stand on the left and two on the right, which leaves the middle open. The second
    // of each pair is a pine at night.
    for (int i = 0; i < 4; ++i)
        tree(cr, rng, i < 2 ? rng.uniform(0, 130) : rng.uniform(470, 600), rng.uniform(560, 620),
             rng.uniform(90, 130), near.darker(0.1), style_ == "night" && i % 2);
    grass(cr, rng, 560, H, groundTop, 160);
    if (!night) flowers(cr, rng, 580, H, 45);
    // The glass goes over the finished landscape, plants included, and the benches over the glass.
    // Its bars end at y 560, a multiple of the 140 px spacing, so the lowest crossbar closes the
    // panes.
    if (palette_.value("glass", false)) {
        // Greenhouse panes over the view, benches below.
        cairo_set_source_rgba(cr, 0.9, 1, 0.95, 0.18);
        cairo_paint(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        cairo_set_line_width(cr, 5);
        for (double x = 0; x <= W; x += 100) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, 560);
        }
        for (double y = 0; y <= 560; y += 140) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, W, y);
        }
        cairo_stroke(cr);
        for (int i = 0; i < 2; ++i) {
            const double by = 420 + i * 190;
            Color{0.55, 0.38, 0.24}.apply(cr);
            cairo_rectangle(cr, 20, by, 560, 14);
            cairo_rectangle(cr, 40, by + 14, 10, 60);
            cairo_rectangle(cr, 550, by + 14, 10, 60);
            cairo_fill(cr);
        }
    }
    if (night) {
        // Camp fire glow.
        const double fx = rng.uniform(260, 340), fy = 690;
        // The glow fades to zero alpha at 260 px, so painting the whole canvas leaves everything
        // beyond that radius unchanged.
        cairo_pattern_t* glow = cairo_pattern_create_radial(fx, fy, 5, fx, fy, 260);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.65, 0.25, 0.55);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.5, 0.2, 0);
        cairo_set_source(cr, glow);
        cairo_pattern_destroy(glow);
        cairo_paint(cr);
    }
}

// Serves "shore" by day and "night" when the palette has a "sea". The fallback colours are the
// same for both, so a dark sky and sea at night come from the palette.
void ScenePainter::paintShore(cairo_t* cr, bool night) const {
    Rng rng(seed_);
    verticalGradient(cr, 0, 360, color("sky", 0, "#58b7f0"), color("sky", 1, "#c9ecff"));
    cairo_paint(cr);
    if (night) {
        stars(cr, rng, 330, 150);
        sun(cr, 120, 100, 30, true);
    } else {
        sun(cr, rng.uniform(400, 520), 95, 40, false);
        for (int i = 0; i < 3; ++i)
            cloud(cr, rng, rng.uniform(40, 560), rng.uniform(60, 200), rng.uniform(26, 40));
    }
    const Color seaTop = color("sea", 0, "#2f9bd3"), seaBottom = color("sea", 1, "#1f6fa8");
    verticalGradient(cr, 330, 560, seaTop, seaBottom);
    // The horizon is at y 330, the value groundY returns for this scene, so the two must move
    // together. The water reaches down to 590, below any point of the sand's curved edge, which
    // leaves no gap between them.
    cairo_rectangle(cr, 0, 330, W, 260);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < 40; ++i) {
        const double x = rng.uniform(0, W), y = rng.uniform(345, 540), w = rng.uniform(14, 40);
        cairo_set_source_rgba(cr, 1, 1, 1, night ? 0.15 : 0.4);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + w / 3, y - 4, x + 2 * w / 3, y - 4, x + w, y);
        cairo_stroke(cr);
    }
    // A sail on the horizon.
    const double bx = rng.uniform(80, 480);
    // The sail's foot rests on the horizon at 330, and at night it turns into a dark shape.
    cairo_set_source_rgba(cr, night ? 0.2 : 1, night ? 0.2 : 1, night ? 0.25 : 1, 0.9);
    cairo_move_to(cr, bx, 300);
    cairo_line_to(cr, bx + 22, 330);
    cairo_line_to(cr, bx, 330);
    cairo_close_path(cr);
    cairo_fill(cr);
    if (night) {
        // The lighthouse on its rock, and its beam.
        const double lx = 470;
        Color{0.25, 0.25, 0.3}.apply(cr);
        cairo_arc(cr, lx, 560, 90, kPi, 2 * kPi);
        cairo_fill(cr);
        // Each band starts as wide as the one above ends, so the tower widens without steps: half
        // widths go from 24 to 29 in the first band and reach 49 at the foot, at y 520.
        for (int band = 0; band < 5; ++band) {
            (band % 2 ? Color{0.8, 0.15, 0.15} : Color{0.95, 0.95, 0.92}).apply(cr);
            const double y0 = 300 + band * 44, y1 = y0 + 44;
            const double w0 = 24 + band * 5, w1 = 24 + (band + 1) * 5;
            cairo_move_to(cr, lx - w0, y0);
            cairo_line_to(cr, lx + w0, y0);
            cairo_line_to(cr, lx + w1, y1);
            cairo_line_to(cr, lx - w1, y1);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        // The beam starts inside the lamp room, which is painted afterwards and covers its pointed
        // end.
        cairo_set_source_rgba(cr, 1, 0.93, 0.6, 0.3);
        cairo_move_to(cr, lx, 280);
        cairo_line_to(cr, 0, 200);
        cairo_line_to(cr, 0, 330);
        cairo_close_path(cr);
        cairo_fill(cr);
        Color{1, 0.9, 0.5}.apply(cr);
        cairo_rectangle(cr, lx - 20, 265, 40, 35);
        cairo_fill(cr);
        Color{0.15, 0.15, 0.2}.apply(cr);
        cairo_move_to(cr, lx - 30, 265);
        cairo_line_to(cr, lx, 235);
        cairo_line_to(cr, lx + 30, 265);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // The sand (or the quay) in front, with foam on its edge.
    const Color sandTop = color("sand", 0, "#f4dca4"), sandBottom = color("sand", 1, "#e2bf7a");
    cairo_move_to(cr, 0, 540);
    cairo_curve_to(cr, 180, 500, 380, 580, W, 520);
    cairo_line_to(cr, W, H);
    cairo_line_to(cr, 0, H);
    cairo_close_path(cr);
    verticalGradient(cr, 510, H, sandTop, sandBottom);
    // The path is kept so that the foam can be stroked along the very edge just filled; a plain
    // fill would clear it.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, night ? 0.3 : 0.7);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    for (int i = 0; i < 300; ++i) {
        sandBottom.darker(rng.uniform(0.05, 0.3)).apply(cr, 0.5);
        cairo_arc(cr, rng.uniform(0, W), rng.uniform(560, H), rng.uniform(0.6, 1.6), 0, 2 * kPi);
        cairo_fill(cr);
    }
    if (!night)
        for (int i = 0; i < 2; ++i) {
            // Palm at the side.
            const double x = i == 0 ? 40 : 560, y = 640;
            Color{0.55, 0.4, 0.25}.apply(cr);
            cairo_set_line_width(cr, 12);
            cairo_move_to(cr, x, y);
            // The sign follows the side, so both trunks lean towards the middle of the scene.
            cairo_curve_to(cr, x + (i ? -10 : 10), y - 120, x + (i ? -30 : 30), y - 200, x + (i ? -20 : 20),
                           y - 260);
            cairo_stroke(cr);
            Color{0.2, 0.6, 0.3}.apply(cr);
            for (int k = 0; k < 6; ++k) {
                // The six fronds spread evenly around straight up, 0.55 radians apart, to about 79
                // degrees on either side.
                const double a = -kPi / 2 + (k - 2.5) * 0.55;
                // The crown must repeat the trunk's end point above, or the fronds would float
                // beside the palm. The extra 30 px on each frond's last point makes its tip droop.
                const double tx = x + (i ? -20 : 20), ty = y - 260;
                cairo_move_to(cr, tx, ty);
                cairo_curve_to(cr, tx + std::cos(a) * 50, ty + std::sin(a) * 50 - 20, tx + std::cos(a) * 80,
                               ty + std::sin(a) * 80, tx + std::cos(a) * 95, ty + std::sin(a) * 95 + 30);
                cairo_set_line_width(cr, 9);
                cairo_stroke(cr);
            }
        }
}

void ScenePainter::paintSnow(cairo_t* cr) const {
    Rng rng(seed_);
    verticalGradient(cr, 0, 500, color("sky", 0, "#9bb8d8"), color("sky", 1, "#e9f1fa"));
    cairo_paint(cr);
    const Color far = color("far", 0, "#8aa2bd"), near = color("near", 0, "#6f87a3");
    // The nearer layer has its peaks 60 px lower and is painted second, so the far range shows
    // above it. Each peak gets its white cap at once, and a later mountain can cover both.
    for (int layer = 0; layer < 2; ++layer) {
        const Color c = layer ? near : far;
        for (int i = 0; i < 4; ++i) {
            const double x = rng.uniform(-50, 600), top = rng.uniform(170, 260) + layer * 60,
                         w = rng.uniform(180, 260);
            c.apply(cr);
            cairo_move_to(cr, x - w / 2, 480);
            cairo_line_to(cr, x, top);
            cairo_line_to(cr, x + w / 2, 480);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_move_to(cr, x, top);
            cairo_line_to(cr, x + w * 0.12, top + 50);
            cairo_line_to(cr, x + w * 0.03, top + 40);
            cairo_line_to(cr, x - w * 0.05, top + 55);
            cairo_line_to(cr, x - w * 0.12, top + 50);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    }
    // The cabin.
    const double cx = rng.uniform(330, 420), cy = 420;
    // The walls end at y 520, and the snow field painted later rises above that line, so the cabin
    // stands in the snow instead of on its edge.
    Color{0.5, 0.3, 0.18}.apply(cr);
    cairo_rectangle(cr, cx, cy, 150, 100);
    cairo_fill(cr);
    Color{0.35, 0.2, 0.12}.apply(cr, 0.6);
    for (double y = cy + 10; y < cy + 100; y += 14) {
        cairo_rectangle(cr, cx, y, 150, 3);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, cx - 20, cy + 5);
    cairo_line_to(cr, cx + 75, cy - 60);
    cairo_line_to(cr, cx + 170, cy + 5);
    cairo_close_path(cr);
    cairo_fill(cr);
    Color{1, 0.85, 0.4}.apply(cr);
    cairo_rectangle(cr, cx + 25, cy + 35, 34, 30);
    cairo_rectangle(cr, cx + 95, cy + 35, 34, 30);
    cairo_fill(cr);
    const Color snowTop = color("snow", 0, "#ffffff"), snowBottom = color("snow", 1, "#dce8f2");
    cairo_move_to(cr, 0, 500);
    cairo_curve_to(cr, 200, 470, 400, 540, W, 490);
    cairo_line_to(cr, W, H);
    cairo_line_to(cr, 0, H);
    cairo_close_path(cr);
    verticalGradient(cr, 480, H, snowTop, snowBottom);
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i)
        tree(cr, rng, i < 3 ? rng.uniform(0, 200) : rng.uniform(480, 600), rng.uniform(520, 600),
             rng.uniform(90, 130), Color{0.15, 0.4, 0.3}, true);
    // The flakes come last and fall in front of the trees and the cabin.
    for (int i = 0; i < 220; ++i) {
        cairo_set_source_rgba(cr, 1, 1, 1, rng.uniform(0.5, 0.95));
        cairo_arc(cr, rng.uniform(0, W), rng.uniform(0, H), rng.uniform(1, 2.8), 0, 2 * kPi);
        cairo_fill(cr);
    }
}

// Leaves an outline in the piece's own coordinates, from (0, 0) to (width, height), and paints
// nothing; the caller moves it into place. The Rng is seeded from the name on each call, so
// repeated calls give the same outline, which the shadow, the body and the cut-out depend on. A
// shape with no branch here becomes a plain rectangle.
void ScenePainter::piecePath(cairo_t* cr, const PieceSpec& p) {
    Rng rng(Rng::seedOf(p.name));
    const double w = p.width, h = p.height;
    cairo_new_path(cr);
    if (p.shape == "bush" || p.shape == "snow" || p.shape == "sand") {
        const int n = p.shape == "bush" ? 5 : 3;
        for (int i = 0; i < n; ++i) {
            // The radius is capped at 0.9 of a mound's share of the width. A 60 by 30 bush has
            // shares of 12 px, so all five mounds get 10.8, as even the smallest draw of 16.5 is
            // over the cap.
            const double cx = w * (i + 0.5) / n, r = std::min(h * rng.uniform(0.55, 0.75), w / n * 0.9);
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, h - r * 0.85 + (h * 0.25), r, 0, 2 * kPi);
        }
        cairo_new_sub_path(cr);
        // This block fills the dips between the mounds in the lower 45% of the piece.
        cairo_rectangle(cr, w * 0.1, h * 0.55, w * 0.8, h * 0.45);
    } else if (p.shape == "rock") {
        const int n = 9;
        for (int i = 0; i <= n; ++i) {
            // The angle goes from the left foot over the top to the right foot; the sine is
            // negative there, which lifts y above the base. The random factors pull points
            // inwards, so the rock is uneven but stays within its box.
            const double a = kPi + kPi * i / n;
            const double x = w / 2 + std::cos(a) * w / 2 * rng.uniform(0.85, 1.0);
            const double y = h + std::sin(a) * h * rng.uniform(0.8, 1.0);
            i == 0 ? cairo_move_to(cr, x, h) : cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
    } else if (p.shape == "cushion") {
        roundedRect(cr, 1, 1, w - 2, h - 2, h * 0.45);
    } else if (p.shape == "cloth" || p.shape == "drape") {
        cairo_move_to(cr, 0, h * 0.25);
        const int waves = 4;
        for (int i = 0; i < waves; ++i) {
            const double x0 = w * i / waves, x1 = w * (i + 1) / waves;
            cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, 0, x0 + (x1 - x0) * 0.7, h * 0.4, x1, h * 0.2);
        }
        cairo_line_to(cr, w, h);
        cairo_line_to(cr, 0, h);
        cairo_close_path(cr);
    } else if (p.shape == "pot") {
        cairo_move_to(cr, w * 0.05, 0);
        cairo_line_to(cr, w * 0.95, 0);
        // The rim takes the upper 30% of the height, where paintPiece also draws its line, and the
        // body tapers below it.
        cairo_line_to(cr, w * 0.95, h * 0.3);
        cairo_line_to(cr, w * 0.85, h * 0.3);
        cairo_line_to(cr, w * 0.75, h);
        cairo_line_to(cr, w * 0.25, h);
        cairo_line_to(cr, w * 0.15, h * 0.3);
        cairo_line_to(cr, w * 0.05, h * 0.3);
        cairo_close_path(cr);
    } else if (p.shape == "books") {
        const int n = 3;
        for (int i = 0; i < n; ++i) {
            // Each book loses up to 12% of the width on the left and up to 10% on the right, so
            // the stack looks uneven.
            const double inset = rng.uniform(0, w * 0.12);
            cairo_rectangle(cr, inset, h * i / n, w - inset - rng.uniform(0, w * 0.1), h / n);
        }
    } else {  // crate
        cairo_rectangle(cr, 0, 0, w, h);
    }
}

// The details use a second random stream, seeded apart from the outline's, so a change to the
// decoration leaves the piece's shape alone. The outer save and restore give the caller its
// coordinates back.
void ScenePainter::paintPiece(cairo_t* cr, const PieceSpec& p) {
    const double w = p.width, h = p.height;
    const Color& c = p.color;
    Rng rng(Rng::seedOf(p.name) ^ 0x55);
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    // A soft shadow on what lies behind.
    cairo_save(cr);
    // The shift applies to the shadow alone; it is undone before the outline is built again for
    // the body, which then covers all but the shadow's right and lower rim.
    cairo_translate(cr, 3, 4);
    piecePath(cr, p);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
    cairo_fill(cr);
    cairo_restore(cr);
    piecePath(cr, p);
    cairo_save(cr);
    // From here to the matching restore, the body colour and the details are held inside the
    // piece's outline.
    cairo_clip_preserve(cr);
    verticalGradient(cr, 0, h, c.lighter(0.25), c.darker(0.25));
    cairo_paint(cr);
    if (p.shape == "bush") {
        for (int i = 0; i < 30; ++i) {
            c.lighter(rng.uniform(0, 0.4)).apply(cr, 0.6);
            cairo_save(cr);
            cairo_translate(cr, rng.uniform(0, w), rng.uniform(0, h));
            cairo_rotate(cr, rng.uniform(0, kPi));
            cairo_scale(cr, 1, 0.5);
            cairo_arc(cr, 0, 0, rng.uniform(3, 7), 0, 2 * kPi);
            // The path is stored already transformed, so the leaf stays a tilted ellipse after the
            // restore, half as wide across as along.
            cairo_restore(cr);
            cairo_fill(cr);
        }
    } else if (p.shape == "crate") {
        c.darker(0.35).apply(cr);
        cairo_set_line_width(cr, 2);
        for (double y = h / 3; y < h; y += h / 3) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, w, y);
        }
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, w, h);
        cairo_stroke(cr);
    } else if (p.shape == "cloth") {
        Color{1, 1, 1}.apply(cr, 0.35);
        for (double x = 0; x < w; x += 12)
            for (double y = 0; y < h; y += 12)
                if ((static_cast<int>(x / 12) + static_cast<int>(y / 12)) % 2 == 0)
                    cairo_rectangle(cr, x, y, 12, 12);
        cairo_fill(cr);
    } else if (p.shape == "drape") {
        for (double x = 0; x < w; x += 10) {
            c.darker(0.3).apply(cr, 0.4);
            cairo_rectangle(cr, x, 0, 4, h);
        }
        cairo_fill(cr);
        Color{0.85, 0.7, 0.3}.apply(cr);
        cairo_rectangle(cr, 0, h - 6, w, 3);
        cairo_fill(cr);
    } else if (p.shape == "books") {
        // The thirds match the three books stacked by piecePath, so both counts have to change
        // together. The tint moves from blue for the top book to red for the bottom one.
        for (int i = 0; i < 3; ++i) {
            Color{0.2 + 0.25 * i, 0.35, 0.55 - 0.15 * i}.apply(cr, 0.55);
            cairo_rectangle(cr, 0, h * i / 3, w, h / 3);
            cairo_fill(cr);
            Color{0.95, 0.85, 0.5}.apply(cr);
            cairo_rectangle(cr, 0, h * i / 3 + h / 6 - 1, w, 2);
            cairo_fill(cr);
        }
    } else if (p.shape == "sand" || p.shape == "snow") {
        for (int i = 0; i < 40; ++i) {
            (p.shape == "snow" ? Color{0.75, 0.85, 0.95} : c.darker(0.3)).apply(cr, 0.5);
            cairo_arc(cr, rng.uniform(0, w), rng.uniform(0, h), rng.uniform(0.7, 1.6), 0, 2 * kPi);
            cairo_fill(cr);
        }
    } else if (p.shape == "pot") {
        c.darker(0.2).apply(cr);
        cairo_rectangle(cr, 0, h * 0.3, w, 3);
        cairo_fill(cr);
    } else if (p.shape == "cushion") {
        cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
        cairo_set_line_width(cr, 1.5);
        // The temporary array lives until the call returns, and cairo keeps its own copy of the
        // pattern.
        cairo_set_dash(cr, std::array<double, 2>{4, 3}.data(), 2, 0);
        roundedRect(cr, 5, 5, w - 10, h - 10, h * 0.35);
        cairo_stroke(cr);
    } else if (p.shape == "rock") {
        cairo_set_source_rgba(cr, 1, 1, 1, 0.2);
        cairo_arc(cr, w * 0.35, h * 0.4, h * 0.25, 0, 2 * kPi);
        cairo_fill(cr);
    }
    // Ends the clip, and with it the dash pattern set for a cushion.
    cairo_restore(cr);
    c.darker(0.45).apply(cr, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A "light" entry in the palette wins over the style; the white fallback is reached when that
// entry is neither a string nor a filled array. Outdoor and shore share the last colour.
Color ScenePainter::light() const {
    if (palette_.contains("light")) return color("light", 0, "#ffffff");
    const bool night = style_ == "night";
    if (night) return Color::parse("#7f8fd0");
    if (style_ == "snow") return Color::parse("#d8e4ff");
    if (style_ == "room") return Color::parse("#ffd9a0");
    return Color::parse("#fff0c8");
}

// These heights repeat numbers from the painters, so moving a horizon there means changing it here
// too. Zero stands for no ground line, and SceneLayout::place then uses the whole wall. Night with
// a "sea" counts as a shore, just as paintBackground paints it.
double ScenePainter::groundY() const {
    if (style_ == "room") return 0;
    if (style_ == "snow") return 480;
    if (style_ == "shore" || (style_ == "night" && palette_.contains("sea"))) return 330;
    return 350;  // the tops of the far hills
}

Surface ScenePainter::paintBackground(const std::vector<PieceSpec>& pieces,
                                      const std::function<void(cairo_t*)>& clutter) const {
    Surface s(kWidth, kHeight);
    cairo_t* cr = s.context();
    if (style_ == "room") {
        paintRoom(cr);
    } else if (style_ == "outdoor") {
        paintOutdoor(cr, false);
    } else if (style_ == "shore") {
        paintShore(cr, false);
    } else if (style_ == "snow") {
        paintSnow(cr);
    } else if (palette_.contains("sea")) {
        // With the other styles handled above, this is "night", and a "sea" entry in the palette
        // decides between coast and camp.
        paintShore(cr, true);
    } else {
        paintOutdoor(cr, true);
    }
    // An empty function means no clutter. The save and restore keep a transform or clip set by the
    // callback from reaching the pieces, which are painted afterwards and therefore cover the
    // clutter.
    if (clutter) {
        cairo_save(cr);
        clutter(cr);
        cairo_restore(cr);
    }
    for (const PieceSpec& p : pieces) paintPiece(cr, p);
    return s;
}

// Copies the part of the background under the piece's outline and leaves the rest transparent.
// Drawn at (p.x, p.y), the result lines up with what paintPiece put there, without the shadow
// outside the outline. SceneLayout passes an all-white background to get a plain mask.
Surface ScenePainter::cutPiece(const Surface& background, const PieceSpec& p) {
    // Sizes round up so a fraction of a pixel isn't cut off, 60.5 becoming 61, and the surface is
    // at least 1 by 1 even for a piece without size.
    const int w = static_cast<int>(std::ceil(p.width)), h = static_cast<int>(std::ceil(p.height));
    Surface out(std::max(w, 1), std::max(h, 1));
    cairo_t* cr = out.context();
    piecePath(cr, p);
    cairo_clip(cr);
    // The negative offset brings the background's point (p.x, p.y) to the corner of the small
    // surface.
    cairo_set_source_surface(cr, background.raw(), -p.x, -p.y);
    cairo_paint(cr);
    return out;
}

}  // namespace contenttools
