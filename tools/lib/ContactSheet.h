// Whole scenes as the player sees them (every picture at its scene XML place) and a sheet of them for review.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "SceneXml.h"
#include "Surface.h"

namespace contenttools {

/// Composes generated scene packs and lays them out side by side.
///   Surface scene = ContactSheet::composeScene(xml, "3", "gen/scene3");
///   Surface sheet = ContactSheet::layout({{"Level 1", &scene}}, 5);
class ContactSheet {
public:
    struct Tile {
        std::string label;
        const Surface* scene;
    };

    /// The scene's pictures stacked in scene XML order at their places; items of type "display" are not
    /// placed by the game, so they are left out here too. Throws on a scene or pack that is missing.
    static Surface composeScene(const SceneXml& scenes, const std::string& sceneName,
                                const std::filesystem::path& packDir);
    /// Tiles at half size in rows of `columns`, each with its label underneath.
    static Surface layout(const std::vector<Tile>& tiles, int columns);
};

}  // namespace contenttools
