// The scene XML as the tools read it: scenes with their items, and the level order.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace contenttools {

struct SceneItem {
    std::string name;
    std::string source;
    std::string type;
    std::string group;
    double x = 0;
    double y = 0;
};

struct SceneEntry {
    std::string name;
    std::vector<SceneItem> items;
};

struct LevelEntry {
    std::string id;
    std::string name;
};

/// Parsed scene XML (root `scenes`).
///   SceneXml xml = SceneXml::parse(text);   // throws std::runtime_error with the parser's reason
///   const SceneEntry* s = xml.scene("3");
class SceneXml {
public:
    static SceneXml parse(const std::string& text);
    static SceneXml load(const std::string& path);

    const std::vector<SceneEntry>& scenes() const { return scenes_; }
    const std::vector<LevelEntry>& levels() const { return levels_; }
    const SceneEntry* scene(const std::string& name) const;

private:
    std::vector<SceneEntry> scenes_;
    std::vector<LevelEntry> levels_;
};

}  // namespace contenttools
