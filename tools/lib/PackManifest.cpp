// JSON form of a pack's manifest, the "manifest.json" of a data module.
#include "PackManifest.h"

#include <stdexcept>

namespace contenttools {

nlohmann::json PackManifest::toJson() const {
    nlohmann::json j;
    j["format"] = 1;
    j["pack"] = packClass;
    j["documentClass"] = documentClass;
    j["frameRate"] = frameRate;
    j["width"] = width;
    j["height"] = height;
    nlohmann::json list = nlohmann::json::array();
    for (const PackEntry& e : entries)
        list.push_back({{"name", e.name}, {"file", e.file}, {"kind", e.kind}, {"className", e.className}});
    j["entries"] = std::move(list);
    // A null layout is left out altogether, so reading the manifest back leaves the field null
    // again.
    if (!layout.is_null()) j["layout"] = layout;
    return j;
}

namespace {

std::string textField(const nlohmann::json& j, const char* key) {
    if (!j.is_object() || !j.contains(key) || !j[key].is_string())
        throw std::runtime_error(std::string("manifest: field \"") + key + "\" missing or not a text");
    return j[key].get<std::string>();
}

}  // namespace

PackManifest PackManifest::fromJson(const nlohmann::json& j) {
    PackManifest m;
    // Comes first because it also proves that `j` is an object, which the value() calls below
    // need. The class must be present even though the struct has a default, while the pack name is
    // optional.
    m.documentClass = textField(j, "documentClass");
    if (j.contains("pack") && j["pack"].is_string()) m.packClass = j["pack"].get<std::string>();
    // The fallbacks repeat the defaults of the struct, so an absent field reads the same as one
    // never set; change both together.
    m.frameRate = j.value("frameRate", 30);
    m.width = j.value("width", 600);
    m.height = j.value("height", 1024);
    if (!j.contains("entries") || !j["entries"].is_array())
        throw std::runtime_error("manifest: field \"entries\" missing or not a list");
    // Each entry needs its four texts, and the list order is kept because it is the registration
    // order.
    for (const nlohmann::json& e : j["entries"])
        m.entries.push_back(
            {textField(e, "name"), textField(e, "file"), textField(e, "kind"), textField(e, "className")});
    if (j.contains("layout")) m.layout = j["layout"];
    return m;
}

}  // namespace contenttools
