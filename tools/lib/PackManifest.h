// A pack's entry list, as the generator writes it and the packer and the check read it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace contenttools {

struct PackEntry {
    std::string name;       // the registry key, e.g. "images/scenes/0/Banana.png"
    std::string file;       // where the bytes are: a generated file, or a path inside the module
    std::string kind;       // bitmap | sound | text | binary | xml
    std::string className;  // entries naming one class share it
};

/// The document of a data module: class, frame rate, size and the entries in registration order.
///   PackManifest m{.documentClass = "rt.ContentPack"};
///   m.entries.push_back({"music", "music.wav", "sound", "AudioEmbed_music"});
struct PackManifest {
    std::string packClass;  // the pack's own name (AssetEmbed0, MenuEmbed, ...), for messages
    std::string documentClass = "rt.ContentPack";
    int frameRate = 30;
    int width = 600;
    int height = 1024;
    std::vector<PackEntry> entries;
    /// Display modules only: the tree of named children (null for a content pack).
    nlohmann::json layout;

    nlohmann::json toJson() const;
    /// Throws std::runtime_error naming the first field that is missing or of the wrong type.
    static PackManifest fromJson(const nlohmann::json& json);
};

}  // namespace contenttools
