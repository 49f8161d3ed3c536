// Turns a pack's recipe into its files and the manifest that the packer reads.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "PackManifest.h"
#include "SceneXml.h"

namespace contenttools {

/// Writes a pack's generated files into `outDir` with "pack.json" beside them (entries' `file` relative to
/// `outDir`). Throws std::runtime_error naming the pack and the entry on any bad recipe.
///   ContentGenerator gen;
///   PackManifest m = gen.scenePack(recipe, SceneXml::load("scenes.xml"), "gen/scene0");
class ContentGenerator {
public:
    /// A scene pack: background first, then each object with its piece, in recipe order; positions of
    /// pieces come from the scene XML (a piece missing there is an error).
    PackManifest scenePack(const nlohmann::json& recipe, const SceneXml& scenes,
                           const std::string& outDir) const;
    PackManifest audioPack(const nlohmann::json& recipe, const std::string& outDir) const;
    /// The menu pack, its level thumbnails made from the generated scene packs under `genRoot`
    /// ("scene<N>/pack.json"), and the pictures of the game module written into `gameFilesDir`.
    PackManifest menuPack(const nlohmann::json& recipe, const SceneXml& scenes, const std::string& genRoot,
                          const std::string& outDir, const std::string& gameFilesDir) const;

    static nlohmann::json loadJson(const std::string& path);
    static void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
};

}  // namespace contenttools
