// Where a scene's objects go, and at what size and angle, by the scene's place in the level order.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "SceneXml.h"

namespace contenttools {

/// Lays a scene out afresh: a maintenance step run by hand (contentgen place), whose results are the
/// committed recipe and scene XML; the build only reads them.
///   nlohmann::ordered_json recipe = ...;
///   auto places = SceneLayout::place(recipe, xml);                // sizes, angles, tints set in recipe
///   text = SceneLayout::moveItems(text, recipe["scene"], places);
///
/// Early levels get larger, straighter objects with room around them; later ones smaller, turned and
/// tinted objects closer together. Findable objects' boxes never overlap, so a tap on one never finds
/// another, and every box (and the piece under it) stays inside the scene.
class SceneLayout {
public:
    using Places = std::map<std::string, std::pair<int, int>>;  // item name -> top-left

    static Places place(nlohmann::ordered_json& recipe, const SceneXml& scenes);
    /// The scene XML text with the `x` and `y` of the named items of one scene replaced, all else kept.
    static std::string moveItems(const std::string& xmlText, const std::string& sceneName,
                                 const Places& places);
};

}  // namespace contenttools
