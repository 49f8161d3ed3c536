// Reads the scene XML with pugixml; the tools only need names, sources, types and positions.
#include "SceneXml.h"

#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

namespace contenttools {

// A parse error or a missing root throws. Anything absent further down does not: a missing
// attribute reads as an empty string or 0, so a nameless item is still kept. Scenes and items stay
// in document order, and elements with other names are skipped.
SceneXml SceneXml::parse(const std::string& text) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_string(text.c_str());
    if (!result) throw std::runtime_error(std::string("scene XML does not parse: ") + result.description());
    const pugi::xml_node root = doc.child("scenes");
    if (!root) throw std::runtime_error("scene XML has no root element \"scenes\"");
    SceneXml out;
    for (const pugi::xml_node scene : root.children("scene")) {
        SceneEntry entry;
        entry.name = scene.attribute("name").as_string();
        for (const pugi::xml_node item : scene.children("item")) {
            SceneItem it;
            it.name = item.attribute("name").as_string();
            it.source = item.attribute("source").as_string();
            it.type = item.attribute("type").as_string();
            it.group = item.attribute("group").as_string();
            it.x = item.attribute("x").as_double();
            it.y = item.attribute("y").as_double();
            entry.items.push_back(std::move(it));
        }
        out.scenes_.push_back(std::move(entry));
    }
    // Without a levelOrder element, child gives a null node with no children, so the level list
    // just stays empty.
    for (const pugi::xml_node level : root.child("levelOrder").children("level"))
        out.levels_.push_back({level.attribute("id").as_string(), level.attribute("name").as_string()});
    return out;
}

// Binary mode hands the file's bytes to parse unchanged. Parse errors pass through without the
// path.
SceneXml SceneXml::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read scene XML " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

// Linear search: of scenes sharing a name the first wins, and no match gives nullptr. The pointer
// leads into scenes_, so it must not outlive this object.
const SceneEntry* SceneXml::scene(const std::string& name) const {
    for (const SceneEntry& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace contenttools
