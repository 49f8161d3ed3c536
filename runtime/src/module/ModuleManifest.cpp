// Reading data-module manifests strictly: a malformed one is refused with the reason.
#include "ModuleManifest.h"

#include "rt/core/Value.h"

namespace rt {
namespace {

constexpr int64_t kMaxStageSide = 8191;

bool knownKind(const std::string& k) {
    return k == "bitmap" || k == "sound" || k == "text" || k == "binary" || k == "xml";
}

}  // namespace

std::optional<ModuleManifest> ModuleManifest::parse(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ModuleManifest> {
        if (error) *error = "manifest: " + why;
        return std::nullopt;
    };
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail("not valid JSON");
    if (!j.is_object()) return fail("not a JSON object");
    if (!j.contains("format") || !j["format"].is_number_integer() || j["format"].get<int>() != 1)
        return fail("unknown format (1 expected)");
    ModuleManifest m;
    if (!j.contains("documentClass") || !j["documentClass"].is_string()) return fail("no documentClass");
    m.documentClass = j["documentClass"].get<std::string>();
    auto number = [&](const char* key, double fallback) {
        return j.contains(key) && j[key].is_number() ? j[key].get<double>() : fallback;
    };
    m.frameRate = number("frameRate", 0);
    // Sizes within what a picture may be; anything else is a broken or hostile manifest.
    auto side = checkedInteger(number("width", 0), 0, kMaxStageSide);
    auto height = checkedInteger(number("height", 0), 0, kMaxStageSide);
    if (!side || !height) return fail("width and height must be whole numbers from 0 to " + std::to_string(kMaxStageSide));
    m.width = static_cast<int>(*side);
    m.height = static_cast<int>(*height);
    if (!(m.frameRate >= 0 && m.frameRate <= 1000)) return fail("frameRate must be from 0 to 1000");
    if (j.contains("entries")) {
        if (!j["entries"].is_array()) return fail("entries is not a list");
        size_t index = 0;
        for (const auto& e : j["entries"]) {
            std::string where = "entry " + std::to_string(index++);
            if (!e.is_object()) return fail(where + " is not an object");
            auto text = [&](const char* key) {
                return e.contains(key) && e[key].is_string() ? e[key].get<std::string>() : std::string();
            };
            ModuleEntry entry{text("name"), text("file"), text("kind"), text("className")};
            if (entry.file.empty()) return fail(where + " names no file");
            if (!knownKind(entry.kind)) return fail(where + " has an unknown kind \"" + entry.kind + "\"");
            m.entries.push_back(std::move(entry));
        }
    }
    if (j.contains("layout")) m.layout = j["layout"];
    return m;
}

}  // namespace rt
