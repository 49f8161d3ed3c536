// The manifest of a data module ("manifest.json", format in rt/ModuleFormat.h), read and checked.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct ModuleEntry {
    std::string name;       // asset name, the registry key
    std::string file;       // path of the bytes inside the archive
    std::string kind;       // bitmap | sound | text | binary | xml
    std::string className;  // empty: a class of its own
};

struct ModuleManifest {
    std::string documentClass;
    double frameRate = 0;
    int width = 0;
    int height = 0;
    std::vector<ModuleEntry> entries;
    nlohmann::json layout;  // display modules only

    /// Parses and checks the manifest; nullopt and `error` when it is malformed.
    static std::optional<ModuleManifest> parse(std::string_view text, std::string* error);
};

}  // namespace rt
