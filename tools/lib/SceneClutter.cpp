// Clutter of the scenes: where it lies, what it is, and how it is drawn.
#include "SceneClutter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "EmojiRenderer.h"
#include "Rng.h"
#include "ScenePainter.h"

namespace contenttools {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double W = ScenePainter::kWidth;
constexpr double H = ScenePainter::kHeight;

// Takes one draw from `rng` and returns a copy, because the list's backing array lives only as
// long as the call. The list must not be empty: the range would become 0 to -1.
Color pick(Rng& rng, std::initializer_list<Color> colours) {
    const int i = rng.integer(0, static_cast<int>(colours.size()) - 1);
    return *(colours.begin() + i);
}

// Fills and outlines the path the caller has just built, light at `y0` and dark at `y1`. The fill
// keeps the path so the same one can be stroked, and the stroke then clears it, so callers start
// their next part with an empty path.
void fillGradient(cairo_t* cr, double y0, double y1, const Color& c) {
    cairo_pattern_t* p = cairo_pattern_create_linear(-y1, y0, y1, y1);
    c.lighter(0.3).addStop(p, 0);
    c.darker(0.25).addStop(p, 1);
    cairo_set_source(cr, p);
    // The context holds its own reference to the source, so ours can be dropped before the fill.
    cairo_pattern_destroy(p);
    cairo_fill_preserve(cr);
    c.darker(0.5).apply(cr, 0.9);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// Only adds to the path; the caller fills or strokes it. The scaling is undone before returning,
// so a later outline keeps an even width instead of being stretched with the ellipse.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // Without a fresh sub-path, the arc would be joined by a line to whatever point the path ended
    // at.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

// Painted things, each centred on the origin and about `s` across.
void jar(cairo_t* cr, Rng& rng, double s) {
    const double w = s * 0.62, h = s * 0.8;
    const Color content =
        pick(rng, {{0.75, 0.15, 0.2}, {0.95, 0.6, 0.15}, {0.45, 0.6, 0.2}, {0.55, 0.3, 0.15}});
    cairo_rectangle(cr, -w / 2, -h / 2 + s * 0.12, w, h - s * 0.12);
    cairo_set_source_rgba(cr, 0.75, 0.88, 0.95, 0.75);
    cairo_fill(cr);
    // The content starts 38% down the jar and, at h * 0.62 - 2 high, ends 2 pixels above its
    // bottom, so a rim of glass stays visible around it.
    cairo_rectangle(cr, -w / 2 + 2, -h / 2 + h * 0.38, w - 4, h * 0.62 - 2);
    fillGradient(cr, -h / 2, h / 2, content);
    cairo_rectangle(cr, -w / 2 - 2, -h / 2, w + 4, s * 0.14);
    fillGradient(cr, -h / 2, -h / 2 + s * 0.14,
                 pick(rng, {{0.8, 0.2, 0.2}, {0.85, 0.75, 0.5}, {0.6, 0.6, 0.65}}));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_rectangle(cr, -w / 2 + 4, -h / 2 + s * 0.18, 3, h * 0.6);
    cairo_fill(cr);
}

void pot(cairo_t* cr, Rng& rng, double s) {
    const Color c = pick(rng, {{0.75, 0.4, 0.25}, {0.55, 0.5, 0.45}, {0.3, 0.45, 0.6}, {0.8, 0.65, 0.4}});
    cairo_move_to(cr, -s * 0.38, -s * 0.22);
    cairo_line_to(cr, s * 0.38, -s * 0.22);
    cairo_line_to(cr, s * 0.28, s * 0.4);
    cairo_line_to(cr, -s * 0.28, s * 0.4);
    cairo_close_path(cr);
    fillGradient(cr, -s * 0.3, s * 0.4, c);
    // The rim is drawn after the body and ends at -0.21 s, just past the body's top at -0.22 s, so
    // it hides that edge and leaves no gap.
    cairo_rectangle(cr, -s * 0.45, -s * 0.36, s * 0.9, s * 0.15);
    fillGradient(cr, -s * 0.36, -s * 0.2, c.lighter(0.1));
}

void book(cairo_t* cr, Rng& rng, double s) {
    const Color c = pick(
        rng, {{0.6, 0.15, 0.15}, {0.15, 0.3, 0.55}, {0.2, 0.45, 0.25}, {0.5, 0.3, 0.5}, {0.7, 0.5, 0.2}});
    const double w = s * 0.75, h = s * 0.28;
    for (int i = 0; i < rng.integer(1, 3); ++i) {
        // The books pile upwards from the origin: with s = 50 each is 14 high, so the second is
        // centred at y = -14. The random `dx` shifts each one sideways, so the pile looks uneven.
        const double y = -h * i, dx = rng.uniform(-s * 0.08, s * 0.08);
        cairo_rectangle(cr, -w / 2 + dx, y - h / 2, w, h);
        fillGradient(cr, y - h / 2, y + h / 2, i == 0 ? c : c.mix({0.5, 0.4, 0.3}, 0.3 * i));
        Color{0.95, 0.85, 0.5}.apply(cr);
        cairo_rectangle(cr, -w / 2 + dx + w * 0.15, y - h / 2 + 2, 2, h - 4);
        cairo_rectangle(cr, w / 2 + dx - w * 0.2, y - h / 2 + 2, 2, h - 4);
        cairo_fill(cr);
    }
}

void leaf(cairo_t* cr, Rng& rng, double s) {
    const Color c = pick(
        rng, {{0.35, 0.6, 0.2}, {0.8, 0.55, 0.1}, {0.75, 0.25, 0.1}, {0.55, 0.65, 0.15}, {0.6, 0.35, 0.15}});
    cairo_move_to(cr, -s * 0.45, 0);
    cairo_curve_to(cr, -s * 0.2, -s * 0.32, s * 0.25, -s * 0.3, s * 0.45, 0);
    cairo_curve_to(cr, s * 0.25, s * 0.3, -s * 0.2, s * 0.32, -s * 0.45, 0);
    fillGradient(cr, -s * 0.3, s * 0.3, c);
    c.darker(0.4).apply(cr, 0.8);
    cairo_set_line_width(cr, 1.2);
    // The midrib and the five pairs of side veins are gathered into one path and stroked together
    // after the loop. The midrib starts at -0.5 s, a little outside the blade, which gives the
    // leaf a short stalk.
    cairo_move_to(cr, -s * 0.5, 0);
    cairo_line_to(cr, s * 0.4, 0);
    for (int k = -2; k <= 2; ++k) {
        cairo_move_to(cr, k * s * 0.12, 0);
        cairo_line_to(cr, k * s * 0.12 + s * 0.1, -s * 0.13);
        cairo_move_to(cr, k * s * 0.12, 0);
        cairo_line_to(cr, k * s * 0.12 + s * 0.1, s * 0.13);
    }
    cairo_stroke(cr);
}

void pebble(cairo_t* cr, Rng& rng, double s) {
    const Color c = pick(rng, {{0.55, 0.55, 0.55}, {0.6, 0.5, 0.4}, {0.45, 0.47, 0.52}, {0.7, 0.65, 0.55}});
    ellipse(cr, 0, 0, s * rng.uniform(0.35, 0.48), s * rng.uniform(0.22, 0.32));
    fillGradient(cr, -s * 0.3, s * 0.3, c);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    ellipse(cr, -s * 0.12, -s * 0.08, s * 0.12, s * 0.06);
    cairo_fill(cr);
}

void shell(cairo_t* cr, Rng& rng, double s) {
    const Color c = pick(rng, {{0.98, 0.85, 0.78}, {0.95, 0.7, 0.65}, {0.95, 0.92, 0.8}, {0.85, 0.7, 0.9}});
    cairo_move_to(cr, 0, s * 0.35);
    // With y pointing down, angles from 1.05 to 1.95 pi run over the top, so this is the upper rim
    // of the fan; closing the path brings it back to the hinge at the bottom.
    cairo_arc(cr, 0, s * 0.05, s * 0.42, kPi * 1.05, kPi * 1.95);
    cairo_close_path(cr);
    fillGradient(cr, -s * 0.4, s * 0.35, c);
    c.darker(0.35).apply(cr, 0.8);
    cairo_set_line_width(cr, 1.2);
    // The ribs fan out from the hinge to a radius of 0.4 s round the arc's own centre, just inside
    // its 0.42 s. k * 0.4 spreads them from -1.2 to 1.2 radians, with k = 0 pointing straight up.
    for (int k = -3; k <= 3; ++k) {
        cairo_move_to(cr, 0, s * 0.33);
        cairo_line_to(cr, std::sin(k * 0.4) * s * 0.4, s * 0.05 - std::cos(k * 0.4) * s * 0.4);
    }
    cairo_stroke(cr);
}

void box(cairo_t* cr, Rng& rng, double s) {
    const bool gift = false;  // a ribboned box reads as a flag at this size
    const Color c = gift ? pick(rng, {{0.8, 0.2, 0.3}, {0.55, 0.3, 0.6}, {0.25, 0.55, 0.4}})
                         : pick(rng, {{0.7, 0.52, 0.32}, {0.62, 0.45, 0.28}, {0.55, 0.42, 0.3}});
    const double w = s * 0.7, h = s * 0.55;
    cairo_rectangle(cr, -w / 2, -h / 2, w, h);
    fillGradient(cr, -h / 2, h / 2, c);
    (gift ? Color{0.97, 0.95, 0.9} : c.darker(0.3)).apply(cr, gift ? 1.0 : 0.8);
    cairo_rectangle(cr, -s * 0.04, -h / 2, s * 0.08, h);
    if (gift) cairo_rectangle(cr, -w / 2, -s * 0.04, w, s * 0.08);
    cairo_fill(cr);
    if (!gift) {
        c.darker(0.45).apply(cr, 0.6);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, -w / 2, -h / 2 + h * 0.3);
        cairo_line_to(cr, w / 2, -h / 2 + h * 0.3);
        cairo_stroke(cr);
    }
}

void bottle(cairo_t* cr, Rng& rng, double s) {
    const Color c = pick(rng, {{0.2, 0.5, 0.3}, {0.45, 0.3, 0.15}, {0.3, 0.45, 0.7}, {0.7, 0.2, 0.35}});
    // The outline runs from the neck down the right side, along the base and up the left, where
    // the curve's control points mirror those on the right. A change to one shoulder needs the
    // same change to the other.
    cairo_move_to(cr, -s * 0.06, -s * 0.45);
    cairo_line_to(cr, s * 0.06, -s * 0.45);
    cairo_line_to(cr, s * 0.07, -s * 0.2);
    cairo_curve_to(cr, s * 0.2, -s * 0.12, s * 0.2, -s * 0.1, s * 0.2, 0);
    cairo_line_to(cr, s * 0.2, s * 0.45);
    cairo_line_to(cr, -s * 0.2, s * 0.45);
    cairo_line_to(cr, -s * 0.2, 0);
    cairo_curve_to(cr, -s * 0.2, -s * 0.1, -s * 0.2, -s * 0.12, -s * 0.07, -s * 0.2);
    cairo_close_path(cr);
    fillGradient(cr, -s * 0.45, s * 0.45, c);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_rectangle(cr, -s * 0.16, s * 0.05, s * 0.32, s * 0.2);
    cairo_fill(cr);
}

// The names come from the recipe's "shapes" list, so a new shape needs a branch here. An unknown
// name throws when it is picked for drawing, not when the recipe is read.
void drawShape(cairo_t* cr, const std::string& shape, Rng& rng, double s) {
    if (shape == "jar")
        jar(cr, rng, s);
    else if (shape == "pot")
        pot(cr, rng, s);
    else if (shape == "book")
        book(cr, rng, s);
    else if (shape == "leaf")
        leaf(cr, rng, s);
    else if (shape == "pebble")
        pebble(cr, rng, s);
    else if (shape == "shell")
        shell(cr, rng, s);
    else if (shape == "box")
        box(cr, rng, s);
    else if (shape == "bottle")
        bottle(cr, rng, s);
    else
        throw std::runtime_error("unknown clutter shape \"" + shape + "\"");
}

// A missing key gives an empty list, while an entry that is not a string throws. `spec` must be a
// JSON object, which the constructor ensures before calling this.
std::vector<std::string> texts(const nlohmann::json& spec, const char* key) {
    std::vector<std::string> out;
    for (const nlohmann::json& v : spec.value(key, nlohmann::json::array()))
        out.push_back(v.get<std::string>());
    return out;
}

}  // namespace

// Anything but an object becomes an empty recipe, which leaves all three lists empty and so yields
// only pebbles. The lists are read from `spec_`, not `spec`, so `spec_` must stay declared ahead
// of them in the class.
SceneClutter::SceneClutter(const nlohmann::json& spec, uint64_t seed, double difficulty, Color light)
    : spec_(spec.is_object() ? spec : nlohmann::json::object()),
      seed_(seed),
      difficulty_(std::clamp(difficulty, 0.0, 1.0)),
      light_(light),
      emoji_(texts(spec_, "emoji")),
      shapes_(texts(spec_, "shapes")),
      sky_(texts(spec_, "sky")) {}

// The position in the order is divided by the last index: the third of five levels gives 2 / 4 =
// 0.5. A lone level gives 0, which also avoids dividing by zero.
double SceneClutter::difficulty(const SceneXml& scenes, const std::string& sceneName) {
    const auto& levels = scenes.levels();
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].name == sceneName)
            return levels.size() < 2 ? 0.0 : static_cast<double>(i) / (levels.size() - 1);
    return 0.5;
}

// Works in place on 32-bit pixels, with blue in the lowest byte, which is why `k` is ordered blue,
// green, red. Alpha is kept. For strength 0.25 and a light component of 0.6 the factor is 0.9, so
// 200 becomes 180. Colours are stored multiplied by alpha, and factors of at most 1 keep them from
// exceeding it.
void SceneClutter::tint(Surface& picture, const Color& light, double strength) {
    if (strength <= 0 || picture.width() == 0) return;
    // Cairo must finish pending drawing before the pixels are read directly, and must be told
    // afterwards that they changed.
    cairo_surface_flush(picture.raw());
    unsigned char* data = cairo_image_surface_get_data(picture.raw());
    const int stride = cairo_image_surface_get_stride(picture.raw());
    const double k[3] = {1 - strength + strength * light.b, 1 - strength + strength * light.g,
                         1 - strength + strength * light.r};
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < picture.width(); ++x) {
            uint32_t p = row[x];
            uint32_t out = p & 0xff000000u;
            for (int c = 0; c < 3; ++c) {
                const uint32_t v = (p >> (8 * c)) & 0xff;
                out |= static_cast<uint32_t>(std::lround(v * k[c])) << (8 * c);
            }
            row[x] = out;
        }
    }
    cairo_surface_mark_dirty(picture.raw());
}

// Builds one turned and tinted picture without placing it. A glyph kind whose list is empty falls
// back to a painted shape, and an empty shape list falls back to a pebble.
Surface SceneClutter::makeThing(double size, double angle, Kind kind) {
    // Each thing has its own random stream, derived from the seed and a running count, so the
    // number of draws one shape makes does not alter the next thing. The count also rises for
    // pictures that `add` later rejects.
    Rng rng(seed_ ^ (0xC1u + ++made_ * 0x9E3779B97F4A7C15ull));
    Surface picture;
    const std::vector<std::string>& glyphs = kind == Kind::Sky ? sky_ : emoji_;
    if (kind != Kind::Shape && !glyphs.empty()) {
        const std::string& e =
            glyphs[static_cast<size_t>(rng.integer(0, static_cast<int>(glyphs.size()) - 1))];
        // Sky glyphs turn by only a third of the angle, so 60 degrees becomes 20 and they stay
        // nearly upright.
        picture = EmojiRenderer().render(e, size / 1.15, kind == Kind::Sky ? angle / 3 : angle);
    } else {
        const std::string& shape =
            shapes_.empty()
                ? std::string("pebble")
                : shapes_[static_cast<size_t>(rng.integer(0, static_cast<int>(shapes_.size()) - 1))];
        // The canvas is larger than the nominal size because the shape is turned and its shadow
        // falls to one side: size 50 gives 84 pixels.
        const int side = static_cast<int>(std::ceil(size * 1.6)) + 4;
        Surface canvas(side, side);
        cairo_t* cr = canvas.context();
        // Drawing into a group gives one pattern that serves first as the shadow's mask and then
        // as the picture. Popping it also undoes the move and the turn, so the shadow falls down
        // and to the right whatever the shape's angle.
        cairo_push_group(cr);
        cairo_translate(cr, side / 2.0, side / 2.0);
        cairo_rotate(cr, angle * kPi / 180);
        drawShape(cr, shape, rng, size);
        cairo_pattern_t* drawn = cairo_pop_group(cr);
        // Painted things cast a soft shadow; glyphs, like the objects, do not, so none gives itself away.
        cairo_save(cr);
        cairo_translate(cr, 2, 3);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.28);
        cairo_mask(cr, drawn);
        cairo_restore(cr);
        cairo_set_source(cr, drawn);
        cairo_paint(cr);
        cairo_pattern_destroy(drawn);
        picture = canvas.croppedToContent();
    }
    tint(picture, light_, rng.uniform(0, 0.25));
    return picture;
}

// Turns a centre into a whole-pixel top-left and refuses anything that would cross the scene's
// border: a 40-wide picture at cx = 15 would start at -5. A refused picture is lost, since it was
// handed over by value.
bool SceneClutter::add(Surface picture, double cx, double cy, std::string covers) {
    const double x = std::round(cx - picture.width() / 2.0), y = std::round(cy - picture.height() / 2.0);
    if (x < 0 || y < 0 || x + picture.width() > W || y + picture.height() > H) return false;
    things_.push_back({std::move(picture), x, y, std::move(covers)});
    return true;
}

void SceneClutter::plan(const std::vector<ObjectSpot>& objects, const std::set<std::string>& sceneEmoji,
                        double groundY) {
    // With or without its emoji variation selector a glyph draws the same picture.
    auto bare = [](std::string glyph) {
        // The selector takes three bytes in UTF-8 and can occur more than once in a joined glyph,
        // so the search repeats until none is left.
        for (auto at = glyph.find("\xEF\xB8\x8F"); at != std::string::npos; at = glyph.find("\xEF\xB8\x8F"))
            glyph.erase(at, 3);
        return glyph;
    };
    std::set<std::string> objectGlyphs;
    for (const std::string& e : sceneEmoji) objectGlyphs.insert(bare(e));
    // Ground and sky glyphs are both checked before anything is placed, so a clash throws with no
    // clutter added.
    std::vector<std::string> all = emoji_;
    all.insert(all.end(), sky_.begin(), sky_.end());
    for (const std::string& e : all)
        if (objectGlyphs.count(bare(e)))
            throw std::runtime_error("clutter glyph " + e + " is also an object of the scene");
    // This stream decides places, sizes and angles; the pictures draw from their own in
    // `makeThing`. Adding, removing or reordering a draw here changes the rest of the layout for
    // the same seed.
    Rng rng(seed_ ^ 0xC10773Full);
    const double t = difficulty_;
    // Clutter is sized after the average longer side of the objects so that it blends in with
    // them; with no objects, 56 stands in and the division is skipped.
    double meanSize = 0;
    for (const ObjectSpot& o : objects) meanSize += std::max(o.picture->width(), o.picture->height());
    meanSize = objects.empty() ? 56 : meanSize / objects.size();
    // With both lists filled, six in ten things are glyphs. The extremes are exact because the
    // draw lies in [0, 1): a share of 0 never picks a glyph and a share of 1 always does.
    const double glyphShare = emoji_.empty() ? 0 : (shapes_.empty() ? 1 : 0.6);
    auto thing = [&](double scale, bool inSky = false) {
        const double size = meanSize * scale;
        const double angle = rng.uniform(-30 - 30 * t, 30 + 30 * t);
        if (inSky && !sky_.empty()) return makeThing(size, angle, Kind::Sky);
        return makeThing(size, angle, rng.uniform(0, 1) < glyphShare ? Kind::Glyph : Kind::Shape);
    };

    // Some objects lose an edge under a neighbour: more of them, and more of each, later on.
    const double coverShare = 0.12 + 0.3 * t, maxHidden = 0.18 + 0.12 * t;
    for (const ObjectSpot& o : objects) {
        // What the scene's stack already hides counts against the object. At t = 0.5 the cap is
        // 0.24, but an object with 0.8 in sight may lose only 0.14, and one with 0.7 is skipped
        // because 0.04 is below the 0.08 worth covering.
        const double mayHide = std::min(maxHidden, o.shown - kLeastShown);
        if (!o.findable || rng.uniform(0, 1) >= coverShare || mayHide < 0.08) continue;
        const bool inSky = o.centreY() < groundY;
        if (inSky && sky_.empty()) continue;
        Surface cover = thing(rng.uniform(0.8, 1.05), inSky);
        const double angle = rng.uniform(0.15 * kPi, 0.85 * kPi);  // from below or the sides: things in front
        const double reach =
            (std::max(o.picture->width(), o.picture->height()) + std::max(cover.width(), cover.height())) /
            2.0;
        // Starts deep in the overlap and backs away 2 pixels at a time, taking the first place
        // that hides no more than allowed, so the cover sits as close as the limit permits. Sizes
        // 60 and 50 give a reach of 55 and a search from 24.75 to below 60.5.
        for (double d = reach * 0.45; d < reach * 1.1; d += 2) {
            const double cx = o.centreX() + std::cos(angle) * d, cy = o.centreY() + std::sin(angle) * d;
            // The probe rounds just as `add` does, so the overlap measured here is the one
            // `coverObject` later cuts out.
            ClutterThing probe{Surface(), std::round(cx - cover.width() / 2.0),
                               std::round(cy - cover.height() / 2.0), o.name};
            // How much of the object this place would hide.
            Surface masked(o.picture->width(), o.picture->height());
            cairo_t* cr = masked.context();
            cairo_set_source_surface(cr, o.picture->raw(), 0, 0);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
            cairo_set_source_surface(cr, cover.raw(), probe.x - o.x, probe.y - o.y);
            cairo_paint(cr);
            const double kept =
                static_cast<double>(masked.countOpaque(127)) / std::max(1L, o.picture->countOpaque(127));
            // The loop must end here because `cover` has been moved away. If `add` refuses the
            // place at the scene's border, the object simply stays uncovered.
            if (kept >= 1 - mayHide) {
                add(std::move(cover), cx, cy, o.name);
                break;
            }
        }
    }
    // And the rest of the scene strewn with it, thinner in the sky or on the sea.
    const int spread = static_cast<int>(std::lround(30 + 90 * t));
    // Only things actually placed count towards `spread`, which is 30, 75 or 120 at t = 0, 0.5 and
    // 1. The cap of 20 tries for each keeps the loop finite when most places are sky or too near
    // the border.
    for (int i = 0, placed = 0; placed < spread && i < spread * 20; ++i) {
        const double cx = rng.uniform(10, W - 10), cy = rng.uniform(10, H - 10);
        const bool inSky = cy < groundY;
        if (inSky && (sky_.empty() || rng.uniform(0, 1) > 0.15)) continue;
        if (add(thing(rng.uniform(0.65, 1.15), inSky), cx, cy)) ++placed;
    }
    // Then neighbours close around every object until it has its share, so none stands alone; up in the
    // air only a bird or a cloud.
    const int around = 3 + static_cast<int>(std::lround(3 * t));
    for (const ObjectSpot& o : objects) {
        // Round something up in the sky two birds or clouds are company enough; more would be a flock.
        const int wanted = groundY > 0 && o.centreY() < groundY ? 2 : around;
        // Covers and strewn things already nearby count too, so a crowded object may need nothing
        // more. Skipped and refused places use up attempts, so twelve tries may still leave an
        // object short.
        for (int attempt = 0; attempt < 12 && near(o) < wanted; ++attempt) {
            // Staying 4 pixels inside the radius keeps the centre within it after `add` rounds the
            // position, so each placed thing counts in `near`.
            const double angle = rng.uniform(0, 2 * kPi), d = rng.uniform(30, kNearRadius - 4);
            const double cx = o.centreX() + std::cos(angle) * d, cy = o.centreY() + std::sin(angle) * d;
            const bool inSky = cy < groundY && groundY > 0;
            if (inSky && sky_.empty()) continue;
            add(thing(inSky ? rng.uniform(0.45, 0.7) : rng.uniform(0.7, 1.1), inSky), cx, cy);
        }
    }
    // Nearer things (lower in the scene) are drawn over farther ones.
    std::stable_sort(things_.begin(), things_.end(), [](const ClutterThing& a, const ClutterThing& b) {
        // The bottom edge decides: a thing at y = 100 and 40 high comes after one at y = 120 and
        // 10 high, as 140 > 130. Equal edges keep their order of placing, so the result stays
        // repeatable.
        return a.y + a.picture.height() < b.y + b.picture.height();
    });
}

// Draws in the order `plan` left, so later entries lie on top. Before `plan` there is nothing to
// draw.
void SceneClutter::paint(cairo_t* cr) const {
    for (const ClutterThing& c : things_) {
        cairo_set_source_surface(cr, c.picture.raw(), c.x, c.y);
        cairo_paint(cr);
    }
}

// The cover itself is painted in the background, beneath the object's picture. Erasing the same
// pixels from that picture lets it show through, as if it lay in front. Only things recorded as
// covering this object's name cut it; other clutter that happens to overlap does not.
void SceneClutter::coverObject(const ObjectSpot& object, Surface& picture) const {
    cairo_t* cr = picture.context();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    for (const ClutterThing& c : things_)
        if (c.covers == object.name) {
            // Scene places become places within the picture: a cover at x = 130 over an object at
            // x = 100 is drawn at 30.
            cairo_set_source_surface(cr, c.picture.raw(), c.x - object.x, c.y - object.y);
            cairo_paint(cr);
        }
    cairo_restore(cr);
    cairo_surface_flush(picture.raw());
}

// Adds each comparison as 0 or 1, and a centre exactly on the radius counts. `plan` calls this
// again after every attempt, so it always sees what was just added.
int SceneClutter::near(const ObjectSpot& object) const {
    int n = 0;
    for (const ClutterThing& c : things_)
        n += std::hypot(c.centreX() - object.centreX(), c.centreY() - object.centreY()) <= kNearRadius;
    return n;
}

}  // namespace contenttools
