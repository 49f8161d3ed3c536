// Recipes to files: emoji objects, painted backgrounds and pieces, menu art, thumbnails and sounds.
#include "ContentGenerator.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "ContactSheet.h"
#include "EmojiRenderer.h"
#include "MenuPainter.h"
#include "SceneClutter.h"
#include "SceneMeasure.h"
#include "ScenePainter.h"
#include "SoundSynth.h"

namespace contenttools {

namespace fs = std::filesystem;

namespace {

// Turns recipes into numbered files plus the pack.json that lists them, for scene, sound and menu
// packs. A scene pack depends on a fixed order: objects are drawn, the stacking over them is
// worked out, clutter is planned and laid over object edges, and the background is painted with it
// before the pieces are cut out. The menu pack composes its thumbnails from the scene folders, so
// those have to be generated first. In each pack pack.json is written last, after its entries have
// succeeded.
std::string numbered(size_t index, const std::string& ext) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04zu", index);
    return buf + ext;
}

// A relative path of plain components: nothing written from a recipe lands outside its folder.
bool staysInside(const std::string& name) {
    const fs::path p(name);
    if (name.empty() || p.is_absolute()) return false;
    // Compared component by component: "a/../b.png" is refused although it would resolve inside,
    // while "a..b.png" passes.
    for (const fs::path& part : p)
        if (part == ".." || part == ".") return false;
    return true;
}

// Decides which objects enter the measure. Objects of other types are still drawn, still get a
// spot and can still cover their neighbours.
bool isFindable(const std::string& type) { return type == "normal" || type == "always" || type == "feature"; }

// Keeps the dot, so "menu/logo.jpg" gives ".jpg". A name without a dot gives an empty string,
// which `encode` treats as PNG.
std::string extensionOf(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? "" : name.substr(dot);
}

void writeManifest(const PackManifest& m, const std::string& outDir) {
    const std::string text = m.toJson().dump(1) + "\n";
    ContentGenerator::writeFile((fs::path(outDir) / "pack.json").string(),
                                std::vector<uint8_t>(text.begin(), text.end()));
}

// The format follows the extension in the entry's name, not a recipe field; anything but the two
// JPEG spellings becomes PNG.
std::vector<uint8_t> encode(const Surface& s, const std::string& name) {
    const std::string ext = extensionOf(name);
    if (ext == ".jpg" || ext == ".jpeg") return s.jpegBytes(90);
    return s.pngBytes();
}

// A level thumbnail: the scene as the player sees it, scaled, in a frame.
Surface thumbnail(const Surface& scene, int w, int h) {
    Surface out = scene.scaled(w, h);
    cairo_t* o = out.context();
    cairo_set_source_rgb(o, 0.8, 0.62, 0.25);
    cairo_set_line_width(o, 4);
    // A stroke is centred on its path, so a 4 pixel line inset by 2 covers exactly the outermost 4
    // pixels. On the edge itself, half of it would be clipped.
    cairo_rectangle(o, 2, 2, w - 4, h - 4);
    cairo_stroke(o);
    return out;
}

}  // namespace

nlohmann::json ContentGenerator::loadJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error yields a discarded value, which lets the error
    // below name the file.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) throw std::runtime_error(path + " is not valid JSON");
    return j;
}

void ContentGenerator::writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const fs::path p(path);
    // A bare file name has an empty parent path, for which there is no folder to create.
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    // The temporary lies beside its target, so the rename stays within one folder and replaces an
    // earlier file in one step.
    const fs::path tmp = p.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Throwing here skips the rename, so a file already at `path` keeps its old content.
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    fs::rename(tmp, p);
}

namespace {

using ItemsByName = std::map<std::string, const SceneItem*>;

// Returns the pieces alone, in recipe order. `stackOver` and `scenePack` step through the result
// with their own counters, one step per "piece" entry, so filtering or sorting here would pair
// entries with the wrong shapes. Position comes from the scene XML, shape, size and colour from
// the recipe.
std::vector<PieceSpec> piecesOf(const nlohmann::json& entries, const ItemsByName& items,
                                const std::string& cls) {
    std::vector<PieceSpec> pieces;
    for (const nlohmann::json& e : entries) {
        if (e.value("kind", "") != "piece") continue;
        const std::string name = e.at("name").get<std::string>();
        const auto it = items.find(name);
        if (it == items.end())
            throw std::runtime_error(cls + ": piece \"" + name + "\" has no item in the scene XML");
        pieces.push_back({name, e.value("shape", "crate"), it->second->x, it->second->y,
                          e.value("width", 60.0), e.value("height", 30.0),
                          Color::parse(e.value("color", "#a97442"))});
    }
    return pieces;
}

// One picture per entry (the background's stays empty), and the objects among them at their places.
struct ScenePictures {
    // Indexed by recipe entry, unlike the vectors below, which are indexed by object.
    std::vector<Surface> pictures;
    std::vector<ObjectSpot> spots;  // point into `pictures`
    // Maps an object back to its entry: for background, object, piece, object it holds {1, 3}. It
    // runs parallel to `spots` and `fullPixels`, so the three must grow together.
    std::vector<size_t> spotEntry;
    std::vector<long> fullPixels;  // each object's pixels before anything covers it
    std::set<std::string> glyphs;
};

// The objects are drawn first: the clutter is laid out around them and may cover their edges.
void drawObjects(ScenePictures& out, const nlohmann::json& entries, const ItemsByName& items,
                 const ScenePainter& painter, const std::string& cls) {
    const EmojiRenderer emoji;
    // Sized once before the loop because each spot keeps the address of its picture; growing the
    // vector later would leave those pointers dangling.
    out.pictures.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const nlohmann::json& e = entries[i];
        // An entry without a kind counts as an object. Unknown kinds are passed over here and
        // rejected when `scenePack` writes the files.
        if (e.value("kind", "object") != "object") continue;
        const std::string name = e.at("name").get<std::string>();
        try {
            const std::string glyph = e.at("emoji").get<std::string>();
            out.pictures[i] = emoji.render(glyph, e.value("size", 64.0), e.value("angle", 0.0));
            SceneClutter::tint(out.pictures[i], painter.light(), e.value("tint", 0.0));
            out.glyphs.insert(glyph);
        } catch (const std::exception& ex) {
            throw std::runtime_error(cls + ", entry \"" + name + "\": " + ex.what());
        }
        const auto it = items.find(name);
        if (it == items.end())
            throw std::runtime_error(cls + ": object \"" + name + "\" has no item in the scene XML");
        out.spots.push_back(
            {name, it->second->x, it->second->y, &out.pictures[i], isFindable(it->second->type)});
        out.spotEntry.push_back(i);
        // Taken after tinting but before `coverObject` changes the picture, so both later calls of
        // `visibleShare` are given the same uncovered count.
        out.fullPixels.push_back(out.pictures[i].countOpaque(127));
    }
}

// What lies over each object in the game's stacking order; sets each object's share left in sight. A
// piece's outline does not depend on what it is cut from, so this is known before the background is painted.
std::vector<std::vector<SceneMeasure::Above>> stackOver(ScenePictures& scene, const nlohmann::json& entries,
                                                        const std::vector<PieceSpec>& pieces,
                                                        const SceneEntry& sceneXml,
                                                        const std::string& prefix) {
    std::map<std::string, const Surface*> pictureOf;
    // A plain white sheet stands in for the background, which cannot be painted yet because its
    // clutter depends on the shares computed here. Only the outline of the cut pieces matters at
    // this point.
    Surface opaque(ScenePainter::kWidth, ScenePainter::kHeight);
    cairo_set_source_rgb(opaque.context(), 1, 1, 1);
    cairo_paint(opaque.context());
    size_t pieceIndex = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].value("kind", "object") == "piece")
            scene.pictures[i] = ScenePainter::cutPiece(opaque, pieces.at(pieceIndex++));
        // Keyed by the full asset name, such as "images/scenes/0/lamp.png", because scene items
        // refer to their picture by `source`.
        pictureOf[prefix + entries[i].at("name").get<std::string>() + ".png"] = &scene.pictures[i];
    }
    std::vector<std::vector<SceneMeasure::Above>> aboveOf(scene.spots.size());
    for (size_t k = 0; k < scene.spots.size(); ++k) {
        ObjectSpot& spot = scene.spots[k];
        bool past = false;
        for (const SceneItem& item : sceneXml.items) {
            // Items later in the XML list lie on top. `past` is updated after this test, so an
            // object never covers itself: with items lamp, crate, cup, the lamp gets crate and
            // cup, and the cup gets nothing. Items of type "display" and those without a picture
            // in this recipe are left out.
            if (past && item.type != "display" && pictureOf.count(item.source))
                aboveOf[k].push_back({pictureOf[item.source], item.x, item.y});
            past = past || item.name == spot.name;
        }
        spot.shown =
            SceneMeasure::visibleShare(*spot.picture, spot.x, spot.y, scene.fullPixels[k], aboveOf[k]);
    }
    // The result holds pointers into `scene.pictures`, so it is valid only while that vector keeps
    // its size and place.
    return aboveOf;
}

}  // namespace

PackManifest ContentGenerator::scenePack(const nlohmann::json& recipe, const SceneXml& scenes,
                                         const std::string& outDir) const {
    const std::string cls = recipe.at("pack").get<std::string>();
    const std::string sceneName = recipe.at("scene").get<std::string>();
    const std::string prefix = "images/scenes/" + sceneName + "/";
    const SceneEntry* scene = scenes.scene(sceneName);
    if (!scene) throw std::runtime_error(cls + ": the scene XML has no scene \"" + sceneName + "\"");
    ItemsByName itemByName;
    // `emplace` keeps the first item when a name occurs twice. The map points into `scenes`, which
    // has to outlive it.
    for (const SceneItem& it : scene->items) itemByName.emplace(it.name, &it);
    const nlohmann::json& entries = recipe.at("entries");
    // Nothing is written until the background is painted, so a piece or object missing from the
    // XML fails with the output folder still untouched.
    const std::vector<PieceSpec> pieces = piecesOf(entries, itemByName, cls);
    const ScenePainter painter(recipe.at("background"));

    ScenePictures drawn;
    drawObjects(drawn, entries, itemByName, painter, cls);
    const auto aboveOf = stackOver(drawn, entries, pieces, *scene, prefix);

    SceneClutter clutter(recipe.value("clutter", nlohmann::json::object()), painter.seed(),
                         SceneClutter::difficulty(scenes, sceneName), painter.light());
    try {
        // Comes after `stackOver`, so the spots passed in already carry their `shown` share.
        clutter.plan(drawn.spots, drawn.glyphs, painter.groundY());
    } catch (const std::exception& ex) {
        throw std::runtime_error(cls + ": " + ex.what());
    }
    // Both arguments lead to the same surface, since the spot points at that picture. The change
    // is made in place, so the altered picture is the one written and measured below.
    for (size_t k = 0; k < drawn.spots.size(); ++k)
        clutter.coverObject(drawn.spots[k], drawn.pictures[drawn.spotEntry[k]]);
    // The clutter is painted into the background through the callback, and the pieces are cut from
    // this finished picture, so they match what surrounds them.
    const Surface background = painter.paintBackground(pieces, [&](cairo_t* cr) { clutter.paint(cr); });

    PackManifest m;
    m.packClass = cls;
    size_t pieceIndex = 0;
    for (size_t index = 0; index < entries.size(); ++index) {
        const nlohmann::json& e = entries[index];
        const std::string name = e.at("name").get<std::string>();
        const std::string kind = e.value("kind", "object");
        const std::string file = numbered(index, ".png");
        try {
            if (kind == "piece") {
                drawn.pictures[index] = ScenePainter::cutPiece(background, pieces.at(pieceIndex++));
            } else if (kind != "background" && kind != "object") {
                throw std::runtime_error("unknown kind \"" + kind + "\"");
            }
            // The background's own slot in `pictures` is empty, so its picture has to come from
            // the separate surface.
            const Surface& picture = kind == "background" ? background : drawn.pictures[index];
            writeFile((fs::path(outDir) / file).string(), picture.pngBytes());
        } catch (const std::exception& ex) {
            throw std::runtime_error(cls + ", entry \"" + name + "\": " + ex.what());
        }
        // The index ties file and class together: entry 2 of pack "AssetEmbed0" for scene "0" gets
        // "0002.png" and "AssetEmbed0_Scene0_2". Reordering the recipe therefore changes both.
        m.entries.push_back({prefix + name + ".png", file, "bitmap",
                             cls + "_Scene" + sceneName + "_" + std::to_string(index)});
    }

    // The measure: how much of each findable object shows now that clutter lies over some edges, and its
    // neighbours.
    SceneMeasure measure;
    measure.scene = sceneName;
    measure.clutter = static_cast<int>(clutter.things().size());
    // Positions count from zero. A scene listed twice gets its last position, and one outside the
    // level order leaves the field as constructed.
    for (size_t i = 0; i < scenes.levels().size(); ++i)
        if (scenes.levels()[i].name == sceneName) measure.level = static_cast<int>(i);
    for (size_t k = 0; k < drawn.spots.size(); ++k) {
        const ObjectSpot& spot = drawn.spots[k];
        if (!spot.findable) continue;
        // The share is computed again instead of reusing `spot.shown`, which dates from before
        // `coverObject` changed the pictures.
        measure.objects.push_back(
            {spot.name, clutter.near(spot),
             SceneMeasure::visibleShare(*spot.picture, spot.x, spot.y, drawn.fullPixels[k], aboveOf[k])});
    }
    const std::string measureText = measure.toJson().dump(1) + "\n";
    writeFile((fs::path(outDir) / "measure.json").string(),
              std::vector<uint8_t>(measureText.begin(), measureText.end()));
    std::printf("%s\n", measure.summary().c_str());
    writeManifest(m, outDir);
    return m;
}

PackManifest ContentGenerator::audioPack(const nlohmann::json& recipe, const std::string& outDir) const {
    PackManifest m;
    m.packClass = recipe.at("pack").get<std::string>();
    size_t index = 0;
    for (const nlohmann::json& e : recipe.at("entries")) {
        const std::string name = e.at("name").get<std::string>();
        const std::string file = numbered(index++, ".wav");
        try {
            writeFile((fs::path(outDir) / file).string(), SoundSynth::render(e));
        } catch (const std::exception& ex) {
            throw std::runtime_error(m.packClass + ", entry \"" + name + "\": " + ex.what());
        }
        // `index` has already moved on, hence the minus one: the first sound is "0000.wav" with
        // class suffix "_0". A `className` in the recipe replaces the derived class.
        m.entries.push_back(
            {name, file, "sound", e.value("className", m.packClass + "_" + std::to_string(index - 1))});
    }
    writeManifest(m, outDir);
    return m;
}

PackManifest ContentGenerator::menuPack(const nlohmann::json& recipe, const SceneXml& scenes,
                                        const std::string& genRoot, const std::string& outDir,
                                        const std::string& gameFilesDir) const {
    const MenuPainter painter;
    PackManifest m;
    m.packClass = recipe.at("pack").get<std::string>();
    // Holds painted and shared entries but no thumbnails, so `sameAs` cannot refer to a thumbnail.
    std::map<std::string, PackEntry> byName;
    // Each scene of the level order composed once: the thumbnails and the review sheet show the same view.
    std::map<std::string, Surface> composed;
    // The returned reference stays good while more scenes are added, because a std::map does not
    // move its elements. The contact sheet relies on this when its tiles keep pointers to these
    // surfaces.
    auto sceneView = [&](const std::string& sceneName) -> const Surface& {
        auto at = composed.find(sceneName);
        if (at == composed.end())
            at = composed
                     .emplace(sceneName, ContactSheet::composeScene(
                                             scenes, sceneName, fs::path(genRoot) / ("scene" + sceneName)))
                     .first;
        return at->second;
    };
    // Counts files, not recipe entries: a "thumbs" entry uses one number per thumbnail and a
    // "sameAs" entry none. Three thumbnails, a picture, an alias and another picture give 0 to 2,
    // 3, none and 4.
    size_t index = 0;
    for (const nlohmann::json& e : recipe.at("entries")) {
        if (e.contains("thumbs")) {
            const int count = e["thumbs"].get<int>();
            const int w = e.value("width", 150), h = e.value("height", 205);
            for (int i = 0; i < count; ++i) {
                // Levels beyond the scene XML's level order show the scene they would come round to.
                const auto& levels = scenes.levels();
                // Must precede the modulo below, which would otherwise divide by zero. With 5
                // levels, thumbnail 7 shows `levels()[2]`.
                if (levels.empty()) throw std::runtime_error("thumbnails need a level order");
                const std::string sceneName = levels[static_cast<size_t>(i) % levels.size()].name;
                const std::string file = numbered(index, ".jpg");
                const std::string name = "images/thumbs/" + std::to_string(i) + ".jpg";
                try {
                    const Surface t = thumbnail(sceneView(sceneName), w, h);
                    writeFile((fs::path(outDir) / file).string(), t.jpegBytes(88));
                } catch (const std::exception& ex) {
                    throw std::runtime_error(m.packClass + ", entry \"" + name + "\": " + ex.what());
                }
                // Named after the thumbnail number, not the file index; the "_thumb" part keeps it
                // apart from the "_<index>" classes of painted entries.
                m.entries.push_back({name, file, "bitmap", m.packClass + "_thumb" + std::to_string(i)});
                ++index;
            }
            continue;
        }
        const std::string name = e.at("name").get<std::string>();
        if (e.contains("sameAs")) {
            // Shares the picture and the class of an earlier entry.
            const auto other = byName.find(e["sameAs"].get<std::string>());
            if (other == byName.end())
                throw std::runtime_error(m.packClass + ", entry \"" + name +
                                         "\": sameAs names no earlier entry");
            // Copies file and class and changes only the name, so no second file is written. The
            // alias is recorded as well, so a later `sameAs` may name it in turn.
            PackEntry shared = other->second;
            shared.name = name;
            m.entries.push_back(shared);
            byName[name] = shared;
            continue;
        }
        const std::string file = numbered(index, extensionOf(name));
        try {
            writeFile((fs::path(outDir) / file).string(), encode(painter.paint(e), name));
        } catch (const std::exception& ex) {
            throw std::runtime_error(m.packClass + ", entry \"" + name + "\": " + ex.what());
        }
        PackEntry entry{name, file, "bitmap", m.packClass + "_" + std::to_string(index)};
        m.entries.push_back(entry);
        byName[name] = entry;
        ++index;
    }
    for (const nlohmann::json& e : recipe.value("gameFiles", nlohmann::json::array())) {
        const std::string name = e.at("name").get<std::string>();
        // Here the recipe's name becomes the path on disk, whereas pack entries get numbered file
        // names, so this name needs the check. Game files are not listed in the manifest.
        if (!staysInside(name)) throw std::runtime_error("game file \"" + name + "\" would leave its folder");
        try {
            writeFile((fs::path(gameFilesDir) / name).string(), encode(painter.paint(e), name));
        } catch (const std::exception& ex) {
            throw std::runtime_error("game file \"" + name + "\": " + ex.what());
        }
    }
    if (recipe.contains("contactSheet")) {
        std::vector<ContactSheet::Tile> tiles;
        for (size_t i = 0; i < scenes.levels().size(); ++i) {
            const std::string& sceneName = scenes.levels()[i].name;
            std::string label = "Level " + std::to_string(i + 1) + "  (scene " + sceneName + ")";
            const fs::path measurePath = fs::path(genRoot) / ("scene" + sceneName) / "measure.json";
            // The measure is optional: without it the tile's label shows just the level and scene.
            if (fs::exists(measurePath)) {
                const SceneMeasure measure = SceneMeasure::fromJson(loadJson(measurePath.string()));
                char line[96];
                std::snprintf(line, sizeof line, "\n%d clutter things, median %.0f within 60 px",
                              measure.clutter, measure.medianNear());
                label += line;
            }
            // Labels and review files count from 1, so `levels()[0]` is "Level 1" and
            // "level1.png", while `SceneMeasure::level` counts from 0.
            tiles.push_back({label, &sceneView(sceneName)});
            // Each level at full size beside the sheet, for a closer look.
            writeFile((fs::path(genRoot) / "review" / ("level" + std::to_string(i + 1) + ".png")).string(),
                      sceneView(sceneName).pngBytes());
        }
        const std::string sheet = recipe["contactSheet"].get<std::string>();
        if (!staysInside(sheet))
            throw std::runtime_error("contact sheet \"" + sheet + "\" would leave its folder");
        writeFile((fs::path(genRoot) / sheet).string(), ContactSheet::layout(tiles, 5).pngBytes());
    }
    writeManifest(m, outDir);
    return m;
}

}  // namespace contenttools
