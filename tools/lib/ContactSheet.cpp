// Scene composites for the level thumbnails and the review sheet.
#include "ContactSheet.h"

#include <pango/pangocairo.h>

#include <fstream>
#include <map>
#include <stdexcept>

#include "ContentGenerator.h"
#include "PackManifest.h"
#include "ScenePainter.h"

namespace contenttools {

namespace {

std::vector<uint8_t> readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

Surface ContactSheet::composeScene(const SceneXml& scenes, const std::string& sceneName,
                                   const std::filesystem::path& packDir) {
    const SceneEntry* scene = scenes.scene(sceneName);
    if (!scene) throw std::runtime_error("no scene \"" + sceneName + "\" to compose");
    const PackManifest pack =
        PackManifest::fromJson(ContentGenerator::loadJson((packDir / "pack.json").string()));
    // Scene items refer to pictures by entry name while the pack directory stores them by file, so
    // this map leads from one to the other.
    std::map<std::string, std::string> fileOf;
    for (const PackEntry& e : pack.entries) fileOf[e.name] = e.file;
    Surface full(ScenePainter::kWidth, ScenePainter::kHeight);
    cairo_t* cr = full.context();
    for (const SceneItem& item : scene->items) {
        if (item.type == "display") continue;
        const auto f = fileOf.find(item.source);
        // An item whose source is not in the pack is left out of the picture without an error;
        // ContentCheck::run() is where such a source is reported.
        if (f == fileOf.end()) continue;
        const Surface picture = Surface::fromPng(readBytes(packDir / f->second));
        // Pictures are pasted at full size with their top left corner at the item's place, and
        // later items cover earlier ones.
        cairo_set_source_surface(cr, picture.raw(), item.x, item.y);
        cairo_paint(cr);
    }
    return full;
}

Surface ContactSheet::layout(const std::vector<Tile>& tiles, int columns) {
    constexpr int kGap = 12, kLabel = 38;
    const int tileW = ScenePainter::kWidth / 2, tileH = ScenePainter::kHeight / 2;
    const int count = static_cast<int>(tiles.size());
    // No more columns than tiles, so three tiles with `columns` 5 make a sheet three wide. The
    // lower bound of 1 keeps an empty list from dividing by zero below.
    const int cols = std::max(1, std::min(columns, count));
    // Rounds up so that a partly filled row counts: 7 tiles in 3 columns give (7 + 2) / 3 = 3
    // rows.
    const int rows = (count + cols - 1) / cols;
    Surface sheet(kGap + cols * (tileW + kGap), kGap + rows * (tileH + kLabel + kGap));
    cairo_t* cr = sheet.context();
    cairo_set_source_rgb(cr, 0.16, 0.15, 0.18);
    cairo_paint(cr);
    PangoLayout* text = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Bold 10");
    pango_layout_set_font_description(text, font);
    // The layout has taken its own copy of the description, so it can be freed before the first
    // label is drawn.
    pango_font_description_free(font);
    for (int i = 0; i < count; ++i) {
        const double x = kGap + (i % cols) * (tileW + kGap), y = kGap + (i / cols) * (tileH + kLabel + kGap);
        // The tile only points at its scene, so the caller must keep that surface alive until the
        // sheet is done.
        const Surface half = tiles[static_cast<size_t>(i)].scene->scaled(tileW, tileH);
        cairo_set_source_surface(cr, half.raw(), x, y);
        cairo_paint(cr);
        // Pasting the picture replaced the context's source, so the label colour has to be set
        // again for each tile.
        cairo_set_source_rgb(cr, 0.92, 0.9, 0.85);
        cairo_move_to(cr, x + 2, y + tileH + 4);
        pango_layout_set_text(text, tiles[static_cast<size_t>(i)].label.c_str(), -1);
        pango_cairo_show_layout(cr, text);
    }
    g_object_unref(text);
    return sheet;
}

}  // namespace contenttools
