/*
 * Turns a recipe into a directory of files plus a "pack.json" that lists them in recipe order.
 * Each entry takes one of two paths: XML is read, checked for its expected root and written out
 * unchanged, while a picture is painted in memory by one of three painters and saved as PNG. Both
 * paths end by adding an entry to the manifest, which is saved after the last one and also
 * returned. A failure inside an entry stops the run, so "pack.json" is not written then.
 */
#include "OverlayPainter.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

#include "ContentGenerator.h"
#include "EmojiRenderer.h"
#include "Rng.h"
#include "Surface.h"

namespace contenttools {
namespace {

namespace fs = std::filesystem;
constexpr double kPi = std::numbers::pi;

// A drifting cloud of soft grey puffs that fades towards its edges, laid behind a face.
Surface smoke(int width, int height) {
    Surface out(width, height);
    cairo_t* cr = out.context();
    // The fixed seed gives the same cloud on every run for a given size.
    Rng rng(17);
    for (int i = 0; i < 26; ++i) {
        // Runs from 0 to 1 over the 26 puffs, so the shade climbs from 0.72 to 0.94 and the
        // lighter puffs lie on top. At 150 by 120 the centres fall within x 30 to 120 and y 30 to
        // 90, with radii from 19.2 to 38.4.
        const double t = i / 25.0;
        const double cx = width * (0.2 + 0.6 * rng.uniform(0, 1)), cy = height * (0.25 + 0.5 * rng.uniform(0, 1));
        const double r = std::min(width, height) * (0.16 + 0.16 * rng.uniform(0, 1));
        cairo_pattern_t* puff = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        const double shade = 0.72 + 0.22 * t;
        cairo_pattern_add_color_stop_rgba(puff, 0, shade, shade, shade + 0.03, 0.30);
        cairo_pattern_add_color_stop_rgba(puff, 1, shade, shade, shade + 0.03, 0);
        cairo_set_source(cr, puff);
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(puff);
    }
    cairo_surface_flush(out.raw());
    return out;
}

// A round close button: a dark red disc with a light rim and a white cross.
Surface closeButton(int size) {
    Surface out(size, size);
    cairo_t* cr = out.context();
    // The 2 pixel margin holds the outer half of the rim: at size 42 the disc's radius is 19 and
    // the rim reaches 20 of the 21 available. The size must exceed 4 for the radius to stay
    // positive.
    const double c = size / 2.0, r = size / 2.0 - 2;
    cairo_pattern_t* disc = cairo_pattern_create_radial(c - r / 3, c - r / 3, r / 6, c, c, r);
    cairo_pattern_add_color_stop_rgb(disc, 0, 0.93, 0.36, 0.32);
    cairo_pattern_add_color_stop_rgb(disc, 1, 0.62, 0.10, 0.12);
    cairo_arc(cr, c, c, r, 0, 2 * kPi);
    cairo_set_source(cr, disc);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(disc);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, 1, 0.86, 0.80);
    cairo_stroke(cr);
    const double arm = r * 0.42;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, size / 9.0);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, c - arm, c - arm);
    cairo_line_to(cr, c + arm, c + arm);
    cairo_move_to(cr, c + arm, c - arm);
    cairo_line_to(cr, c - arm, c + arm);
    cairo_stroke(cr);
    cairo_surface_flush(out.raw());
    return out;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

PackManifest OverlayPainter::write(const nlohmann::json& recipe, const std::string& recipeDir,
                                   const std::string& outDir) {
    fs::create_directories(outDir);
    PackManifest m;
    m.packClass = recipe.at("packClass").get<std::string>();
    const EmojiRenderer emoji;
    int serial = 0;
    for (const auto& entry : recipe.at("entries")) {
        const std::string name = entry.at("name").get<std::string>();
        // Counts XML and picture entries alike, so class names follow the position in the recipe:
        // "Embed_0", "Embed_1". Inserting or moving an entry renames the classes after it.
        const std::string className = m.packClass + "_" + std::to_string(serial++);
        try {
            // An entry with an `xml` key is handled as XML even if it also has `paint`.
            if (entry.contains("xml")) {
                const fs::path source = fs::path(recipeDir) / entry.at("xml").get<std::string>();
                const std::string text = readText(source);
                pugi::xml_document doc;
                const auto parsed = doc.load_string(text.c_str());
                if (!parsed) throw std::runtime_error(std::string("not valid XML: ") + parsed.description());
                // A missing `promotion` yields an empty node whose child is empty too, so one test
                // covers both levels.
                if (!doc.child("promotion").child("config")) throw std::runtime_error("no promotion root with a config");
                // Writes the text as read, not the parsed tree, so comments and spacing survive.
                ContentGenerator::writeFile((fs::path(outDir) / name).string(),
                                            std::vector<uint8_t>(text.begin(), text.end()));
                m.entries.push_back({name, name, "xml", className});
                continue;
            }
            const std::string paint = entry.at("paint").get<std::string>();
            Surface picture;
            if (paint == "emoji") {
                picture = emoji.render(entry.at("emoji").get<std::string>(), entry.at("size").get<double>(), 0);
            } else if (paint == "smoke") {
                picture = smoke(entry.at("width").get<int>(), entry.at("height").get<int>());
            } else if (paint == "close") {
                picture = closeButton(entry.at("size").get<int>());
            } else {
                throw std::runtime_error("unknown paint kind \"" + paint + "\"");
            }
            ContentGenerator::writeFile((fs::path(outDir) / name).string(), picture.pngBytes());
            m.entries.push_back({name, name, "bitmap", className});
        } catch (const std::exception& ex) {
            // Rethrows with the pack and entry named, since a json or font error alone would not
            // say which entry caused it.
            throw std::runtime_error("overlay " + m.packClass + ", entry " + name + ": " + ex.what());
        }
    }
    std::ofstream(fs::path(outDir) / "pack.json") << m.toJson().dump(1);
    return m;
}

}  // namespace contenttools
