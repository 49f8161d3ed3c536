// Build-time check of the packs against the scene XML and the inventory.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "PackManifest.h"
#include "SceneMeasure.h"
#include "SceneXml.h"

namespace contenttools {

/// Collects every problem instead of stopping at the first, so one build names them all.
///   ContentCheck check(inventoryJson);
///   auto problems = check.run(sceneXml, {{"0.mod", manifest0}, ...});
///   if (!problems.empty()) ... fail the build, printing each line
///
/// Inventory JSON: {"packs": [{"class": "AssetEmbed0", "module": "0.mod", "scene": "0", "entries": 41,
///   "items": 37, "pieces": 3}, {"class": "MenuEmbed", "module": "menuEmbed.mod", "entries": 44,
///   "names": [...], "shared": [["a", "b"]]}], "minFindable": 9}
class ContentCheck {
public:
    explicit ContentCheck(nlohmann::json inventory);

    /// Picture sizes by asset name, for the pictures whose size is known.
    using Sizes = std::map<std::string, std::pair<int, int>>;

    /// `modules` maps a module file name ("0.mod") to its manifest; with `sizes`, every scene picture must
    /// also lie inside the scene's `sceneWidth` x `sceneHeight` (600 x 820 unless the inventory says).
    std::vector<std::string> run(const SceneXml& scenes, const std::map<std::string, PackManifest>& modules,
                                 const Sizes& sizes = {}) const;

    /// Holds the generator's measures (by scene name) against the inventory's "search" goals:
    /// {"leastVisible": 0.6, "leastMedianNear": 3}. Every scene of the level order needs a measure naming
    /// exactly its findable objects; each object shows at least `leastVisible` of itself, each scene's
    /// median neighbour count is at least `leastMedianNear`, and the medians rise from the first third of
    /// the level order through the middle to the last.
    std::vector<std::string> checkMeasures(const SceneXml& scenes,
                                           const std::map<std::string, SceneMeasure>& measures) const;

private:
    nlohmann::json inventory_;
};

}  // namespace contenttools
