// Sizes by difficulty and a rejection-sampled placement of boxes that keep apart.
#include "SceneLayout.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "EmojiRenderer.h"
#include "Rng.h"
#include "SceneClutter.h"
#include "SceneMeasure.h"
#include "ScenePainter.h"

namespace contenttools {

namespace {

constexpr int W = ScenePainter::kWidth;
constexpr int H = ScenePainter::kHeight;
// A piece starts this far down its object and covers what lies below.
constexpr double kPieceTop = 0.6;
// What a piece leaves of its object; clutter over the edge may take some more, the build checks the rest.
constexpr double kShownPastPiece = 0.78;

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    bool overlaps(const Box& o, double margin) const {
        return x < o.x + o.w + margin && o.x < x + w + margin && y < o.y + o.h + margin &&
               o.y < y + h + margin;
    }
    bool contains(double px, double py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

struct Thing {
    std::string name;
    std::shared_ptr<Surface> picture;
    bool findable = true;
    bool hasPiece = false;
    PieceSpec pieceSpec;
    Box box, piece;
    int w() const { return picture->width(); }
    int h() const { return picture->height(); }
};

// The share of the object that its piece leaves in sight, the piece standing at `piece`.
double shownPast(const Thing& th, const Box& piece) {
    static Surface opaque = [] {
        Surface s(W, H);
        cairo_set_source_rgb(s.context(), 1, 1, 1);
        cairo_paint(s.context());
        return s;
    }();
    PieceSpec spec = th.pieceSpec;
    spec.x = piece.x;
    spec.y = piece.y;
    const Surface mask = ScenePainter::cutPiece(opaque, spec);
    return SceneMeasure::visibleShare(*th.picture, th.box.x, th.box.y, th.picture->countOpaque(127),
                                      {{&mask, piece.x, piece.y}});
}

bool findableType(std::string type) {
    type.erase(std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c); }),
               type.end());
    return type == "normal" || type == "always" || type == "feature";
}

}  // namespace

SceneLayout::Places SceneLayout::place(nlohmann::ordered_json& recipe, const SceneXml& scenes) {
    const std::string sceneName = recipe.at("scene").get<std::string>();
    const SceneEntry* scene = scenes.scene(sceneName);
    if (!scene) throw std::runtime_error("the scene XML has no scene \"" + sceneName + "\"");
    const double t = SceneClutter::difficulty(scenes, sceneName);
    const ScenePainter painter(nlohmann::json::parse(recipe.at("background").dump()));
    Rng rng(painter.seed() ^ 0x91ACE5ull);

    std::map<std::string, std::string> typeOf;
    for (const SceneItem& item : scene->items) typeOf[item.name] = item.type;
    const EmojiRenderer emoji;
    std::vector<Thing> things;
    std::map<std::string, size_t> thingOf;
    for (auto& e : recipe.at("entries")) {
        const std::string name = e.at("name").get<std::string>();
        const std::string kind = e.value("kind", "object");
        if (kind == "object") {
            if (!typeOf.count(name))
                throw std::runtime_error("object \"" + name + "\" has no item in the scene XML");
            const double size = std::round((52 - 16 * t) * rng.uniform(0.86, 1.14));
            const double angle = std::round(rng.uniform(-1, 1) * (10 + 35 * t));
            e["size"] = size;
            e["angle"] = angle;
            if (rng.uniform(0, 1) < 0.1 + 0.25 * t)
                e["tint"] = std::round(rng.uniform(0.2, 0.35) * 100) / 100;
            else
                e.erase("tint");
            auto picture =
                std::make_shared<Surface>(emoji.render(e.at("emoji").get<std::string>(), size, angle));
            thingOf[name] = things.size();
            things.push_back({name, std::move(picture), findableType(typeOf[name])});
        } else if (kind == "piece") {
            // A piece follows its object directly (two of them under a misspelt name, so not by name).
            if (things.empty()) throw std::runtime_error("piece \"" + name + "\" follows no object");
            things.back().hasPiece = true;
            things.back().pieceSpec = {name,
                                       e.value("shape", "crate"),
                                       0,
                                       0,
                                       e.value("width", 60.0),
                                       e.value("height", 30.0),
                                       Color::parse(e.value("color", "#a97442"))};
        }
    }

    // Larger things first, so the small ones fill the gaps; margins shrink over the level order.
    std::vector<size_t> order(things.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return things[a].w() * things[a].h() > things[b].w() * things[b].h();
    });
    const double groundY = painter.groundY();
    // Out of doors things lie on the ground; indoors the whole wall holds them.
    const double skyChance = groundY > 0 ? 0.04 : 1.0;
    std::vector<const Thing*> placed;
    for (size_t index : order) {
        Thing& th = things[index];
        bool done = false;
        // Out of doors the ground is tried first at every margin; the sky only when the ground is full.
        for (int pass = 0; pass < (groundY > 0 ? 2 : 1) && !done; ++pass)
            for (double margin = 16 - 12 * t; !done && margin >= -0.5; margin -= 3) {
                for (int attempt = 0; attempt < 4000 && !done; ++attempt) {
                    const double pieceW = th.pieceSpec.width, pieceH = th.pieceSpec.height;
                    const double bottomRoom = th.hasPiece ? th.h() * kPieceTop + pieceH - th.h() + 2 : 2;
                    Box box{std::round(rng.uniform(2, W - 2 - th.w())),
                            std::round(rng.uniform(2, H - 2 - th.h() - std::max(0.0, bottomRoom))),
                            double(th.w()), double(th.h())};
                    if (box.y + box.h / 2 < groundY && (pass == 0 || rng.uniform(0, 1) > skyChance)) continue;
                    // A piece (a bush, a rock, a cloth) stands on the ground, never up in the sky.
                    if (th.hasPiece && box.y + box.h / 2 < groundY + 40) continue;
                    Box piece;
                    if (th.hasPiece) {
                        piece = {std::round(std::clamp(box.x + box.w / 2 - pieceW / 2, 0.0, W - pieceW)),
                                 std::round(box.y + box.h * kPieceTop), pieceW, pieceH};
                        // Lower the piece until enough of its object shows; else try another place.
                        th.box = box;
                        while (piece.y + piece.h <= H && shownPast(th, piece) < kShownPastPiece) piece.y += 2;
                        if (piece.y + piece.h > H) continue;
                    }
                    bool fits = true;
                    for (const Thing* o : placed) {
                        // Findable boxes keep apart; scenery may overlap, but never over a findable centre.
                        if (th.findable && o->findable && box.overlaps(o->box, margin)) fits = false;
                        if (o->findable && !th.findable &&
                            box.contains(o->box.x + o->box.w / 2, o->box.y + o->box.h / 2))
                            fits = false;
                        if (th.findable && !o->findable &&
                            o->box.contains(box.x + box.w / 2, box.y + box.h / 2))
                            fits = false;
                        // A piece hides the lower part of its own object only.
                        if (th.hasPiece && piece.overlaps(o->box, 2)) fits = false;
                        if (o->hasPiece && o->piece.overlaps(box, 2)) fits = false;
                        if (!fits) break;
                    }
                    if (!fits) continue;
                    th.box = box;
                    th.piece = piece;
                    done = true;
                }
            }
        if (!done) throw std::runtime_error("no room left for \"" + th.name + "\"");
        placed.push_back(&th);
    }

    Places places;
    for (const auto& e : recipe.at("entries")) {
        const std::string name = e.at("name").get<std::string>();
        const std::string kind = e.value("kind", "object");
        if (kind == "object") {
            const Thing& th = things[thingOf[name]];
            places[name] = {static_cast<int>(th.box.x), static_cast<int>(th.box.y)};
        }
    }
    // Pieces go with the object they follow in the recipe.
    const Thing* last = nullptr;
    for (const auto& e : recipe.at("entries")) {
        const std::string name = e.at("name").get<std::string>();
        const std::string kind = e.value("kind", "object");
        if (kind == "object") last = &things[thingOf[name]];
        if (kind == "piece" && last)
            places[name] = {static_cast<int>(last->piece.x), static_cast<int>(last->piece.y)};
    }
    return places;
}

std::string SceneLayout::moveItems(const std::string& xmlText, const std::string& sceneName,
                                   const Places& places) {
    static const std::regex sceneOpen(R"re(<scene\s+name="([^"]*)")re");
    static const std::regex itemName(R"re(<item\s+name="([^"]*)")re");
    static const std::regex xAttr(R"re(\sx="[^"]*")re"), yAttr(R"re(\sy="[^"]*")re");
    std::istringstream in(xmlText);
    std::ostringstream out;
    std::string line, current;
    std::smatch m;
    bool first = true;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, sceneOpen)) current = m[1];
        if (current == sceneName && std::regex_search(line, m, itemName)) {
            const auto at = places.find(m[1]);
            if (at != places.end()) {
                line = std::regex_replace(line, xAttr, " x=\"" + std::to_string(at->second.first) + "\"");
                line = std::regex_replace(line, yAttr, " y=\"" + std::to_string(at->second.second) + "\"");
            }
        }
        if (line.find("</scene>") != std::string::npos) current.clear();
        out << (first ? "" : "\n") << line;
        first = false;
    }
    if (!xmlText.empty() && xmlText.back() == '\n') out << "\n";
    return out.str();
}

}  // namespace contenttools
