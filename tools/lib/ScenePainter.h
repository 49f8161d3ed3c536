// Paints a scene's background (a room or a landscape) and cuts its background pieces from it.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Color.h"
#include "Surface.h"

namespace contenttools {

/// A foreground element of the background that a piece is cut from: its shape fills the box.
struct PieceSpec {
    std::string name;
    std::string shape;  // bush, rock, crate, cloth, sand, books, cushion, snow, drape, pot
    double x = 0, y = 0, width = 0, height = 0;
    Color color;
};

/// Background recipe: {"style": "room"|"outdoor"|"shore"|"snow"|"night", "seed": n, "palette": {...}}.
///   ScenePainter p(recipe["background"]);
///   Surface back = p.paintBackground(pieces);
///   Surface piece = ScenePainter::cutPiece(back, pieces[0]);
class ScenePainter {
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 820;

    explicit ScenePainter(const nlohmann::json& background);

    /// The full scene picture, with every piece's element painted in place; `clutter` draws onto the
    /// painted scene before the pieces, which stand in front of everything.
    Surface paintBackground(const std::vector<PieceSpec>& pieces,
                            const std::function<void(cairo_t*)>& clutter = {}) const;
    /// The colour of the scene's light (palette "light", else one for its style), that tints its things.
    Color light() const;
    /// Above this line the scene is sky or sea rather than a place where things lie.
    double groundY() const;
    uint64_t seed() const { return seed_; }
    /// The pixels of the background inside the piece's shape, transparent around it.
    static Surface cutPiece(const Surface& background, const PieceSpec& piece);

private:
    Color color(const char* key, int index, const char* fallback) const;
    void paintRoom(cairo_t* cr) const;
    void paintOutdoor(cairo_t* cr, bool night) const;
    void paintShore(cairo_t* cr, bool night) const;
    void paintSnow(cairo_t* cr) const;
    static void piecePath(cairo_t* cr, const PieceSpec& piece);
    static void paintPiece(cairo_t* cr, const PieceSpec& piece);

    std::string style_;
    uint64_t seed_ = 1;
    nlohmann::json palette_;
};

}  // namespace contenttools
