// Paints the menu pictures: backdrops with panels, title art, bars, the check mark, banners.
#pragma once

#include <nlohmann/json.hpp>

#include "EmojiRenderer.h"
#include "Surface.h"

namespace contenttools {

/// One picture per recipe: {"paint": "backdrop"|"title"|"interface"|"bar"|"checkMark"|"banner"|"panel",
/// "width": w, "height": h, "title": text, "colors": ["#top", "#bottom"]}.
///   MenuPainter p;
///   Surface s = p.paint({{"paint", "checkMark"}, {"width", 64}, {"height", 64}});
class MenuPainter {
public:
    /// Throws std::runtime_error on an unknown kind.
    Surface paint(const nlohmann::json& recipe) const;

private:
    EmojiRenderer emoji_;
};

}  // namespace contenttools
