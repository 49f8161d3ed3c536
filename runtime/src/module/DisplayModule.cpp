// Building a display module's tree from its layout.
#include "rt/module/DisplayModule.h"

#include <nlohmann/json.hpp>

#include "rt/display/Bitmap.h"
#include "rt/core/Log.h"
#include "rt/display/Sprite.h"
#include "rt/text/TextField.h"
#include "rt/core/Value.h"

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

bool flag(const nlohmann::json& node, const char* key, bool fallback) {
    auto it = node.find(key);
    return it != node.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Colours as numbers or as texts ("0xFFFFFF", "16777215"), read the runtime's way.
uint32_t colour(const nlohmann::json& node, const char* key, uint32_t fallback) {
    auto it = node.find(key);
    if (it == node.end()) return fallback;
    if (it->is_number()) return Value(it->get<double>()).toUint();
    if (it->is_string()) return Value(it->get<std::string>()).toUint();
    return fallback;
}

DisplayObjectPtr makeText(const nlohmann::json& node) {
    auto field = TextField::create();
    TextFormat format;
    if (auto font = text(node, "font"); !font.empty()) format.font = font;
    if (node.contains("size")) format.size = number(node, "size", 12);
    if (node.contains("color")) format.color = colour(node, "color", 0) & 0xFFFFFF;
    if (node.contains("bold")) format.bold = flag(node, "bold", false);
    if (auto align = text(node, "align"); !align.empty()) format.align = TextFormat::alignFromString(align);
    field->setDefaultTextFormat(format);
    field->setMultiline(flag(node, "multiline", false));
    field->setWordWrap(flag(node, "wordWrap", false));
    if (flag(node, "input", false)) field->setType(TextFieldType::Input);
    field->setWidth(number(node, "width", 100));
    field->setHeight(number(node, "height", 100));
    field->setText(text(node, "text"));
    return field;
}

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
        auto c = std::make_shared<Sprite>();  // a sprite, so a picker's button can take the pointer
        addChildren(*c, node, makeEntry, depth);
        obj = c;
    } else if (type == "bitmap") {
        std::string entry = text(node, "entry");
        obj = std::dynamic_pointer_cast<Bitmap>(makeEntry ? makeEntry(entry) : nullptr);
        if (!obj) {
            logWarning("loader", "layout: \"" + name + "\" names no picture entry \"" + entry + "\"");
            return nullptr;
        }
    } else if (type == "text") {
        obj = makeText(node);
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
