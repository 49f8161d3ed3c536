// Building a display module's tree from its layout.
#include "rt/DisplayModule.h"

#include <nlohmann/json.hpp>

#include "rt/Bitmap.h"
#include "rt/Log.h"

namespace rt {
namespace {

double number(const nlohmann::json& node, const char* key, double fallback) {
    auto it = node.find(key);
    return it != node.end() && it->is_number() ? it->get<double>() : fallback;
}

std::string text(const nlohmann::json& node, const char* key) {
    auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

DisplayObjectPtr makeNode(const nlohmann::json& node, const DisplayModule::EntryMaker& makeEntry, int depth);

void addChildren(DisplayObjectContainer& parent, const nlohmann::json& node,
                 const DisplayModule::EntryMaker& makeEntry, int depth) {
    auto it = node.find("children");
    if (it == node.end()) return;
    if (!it->is_array()) {
        logWarning("loader", "layout: \"children\" is not a list");
        return;
    }
    for (const auto& child : *it)
        if (auto obj = makeNode(child, makeEntry, depth + 1)) parent.addChild(obj);
}

DisplayObjectPtr makeNode(const nlohmann::json& node, const DisplayModule::EntryMaker& makeEntry, int depth) {
    // Layouts are data from files: bound the nesting so a hostile one cannot exhaust the stack.
    if (depth > 64) {
        logWarning("loader", "layout: nested deeper than 64 levels; the rest is left out");
        return nullptr;
    }
    if (!node.is_object()) {
        logWarning("loader", "layout: a node is not an object");
        return nullptr;
    }
    std::string type = text(node, "type");
    std::string name = text(node, "name");
    DisplayObjectPtr obj;
    if (type == "container" || type.empty()) {
        auto c = std::make_shared<DisplayObjectContainer>();
        addChildren(*c, node, makeEntry, depth);
        obj = c;
    } else if (type == "bitmap") {
        std::string entry = text(node, "entry");
        obj = std::dynamic_pointer_cast<Bitmap>(makeEntry ? makeEntry(entry) : nullptr);
        if (!obj) {
            logWarning("loader", "layout: \"" + name + "\" names no picture entry \"" + entry + "\"");
            return nullptr;
        }
    } else {
        logWarning("loader", "layout: \"" + name + "\" has an unknown type \"" + type + "\"");
        return nullptr;
    }
    obj->setName(name);
    obj->setX(number(node, "x", 0));
    obj->setY(number(node, "y", 0));
    obj->setScaleX(number(node, "scaleX", 1));
    obj->setScaleY(number(node, "scaleY", 1));
    obj->setRotation(number(node, "rotation", 0));
    obj->setAlpha(number(node, "alpha", 1));
    if (auto it = node.find("visible"); it != node.end() && it->is_boolean())
        obj->setVisible(it->get<bool>());
    return obj;
}

DisplayObjectPtr find(const DisplayObjectContainer& c, const std::string& name) {
    for (const auto& child : c.children()) {
        if (child->name() == name) return child;
        if (auto sub = std::dynamic_pointer_cast<DisplayObjectContainer>(child))
            if (auto hit = find(*sub, name)) return hit;
    }
    return nullptr;
}

}  // namespace

void DisplayModule::build(const nlohmann::json& layout, const EntryMaker& makeEntry) {
    if (layout.is_null()) return;
    if (!layout.is_object()) {
        logWarning("loader", "layout is not an object; the display module is empty");
        return;
    }
    addChildren(*this, layout, makeEntry, 0);
}

DisplayObjectPtr DisplayModule::findByName(const std::string& name) const { return find(*this, name); }

}  // namespace rt
