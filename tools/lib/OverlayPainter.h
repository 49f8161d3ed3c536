// The wrapper's overlay modules: their pictures painted from a recipe, their promotion XML copied
// in after a check that it reads.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "PackManifest.h"

namespace contenttools {

/// Recipe: {"packClass": "Embed", "entries": [ {"name": "smallHappy.png", "paint": "emoji",
/// "emoji": "😄", "size": 74}, {"name": "smallSmoke.png", "paint": "smoke", "width": 150, "height": 120},
/// {"name": "closeButton.png", "paint": "close", "size": 42}, {"name": "notifyDynamic.xml", "xml":
/// "notifyDynamic.xml"} ]} in registration order; "xml" is relative to `recipeDir`.
///   OverlayPainter::write(recipe, "content/overlays", "gen/overlay-notifyDynamic");
class OverlayPainter {
public:
    /// Throws std::runtime_error naming the entry for an unknown paint kind or an XML that does
    /// not parse or has no `promotion` root with a `config`.
    static PackManifest write(const nlohmann::json& recipe, const std::string& recipeDir, const std::string& outDir);
};

}  // namespace contenttools
