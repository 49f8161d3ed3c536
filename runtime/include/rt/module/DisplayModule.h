// The main object of a display module (the splash, the picker): a tree of named containers,
// pictures and text fields built from the manifest's "layout".
//
// Layout format (all keys optional unless said):
//   "layout": { "children": [ <node>, ... ] }
//   <node>: { "type": "container" (an rt::Sprite; the default) | "bitmap" | "text",
//             "name": "btnPlay", "x": 0, "y": 0, "scaleX": 1, "scaleY": 1, "rotation": 0,
//             "alpha": 1, "visible": true,
//             container: "children": [ <node>, ... ]
//             bitmap:    "entry": "<name of a bitmap entry of the manifest>"   (required)
//             text:      "text": "Guest", "width": 200, "height": 30, "font": "Arial",
//                        "size": 18, "color": "0xFFFFFF", "bold": false, "align": "left",
//                        "input": false, "multiline": false, "wordWrap": false }
// Nodes are added in list order (the first at the back). A node that cannot be built (unknown
// type, missing entry) is left out with a log line; the rest of the tree is still built.
//   auto picker = std::dynamic_pointer_cast<rt::DisplayModule>(loader->content());
//   auto play = picker->findByName("btnPlay");
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "rt/display/DisplayObjectContainer.h"

namespace rt {

class DisplayModule : public DisplayObjectContainer {
public:
    /// Gives a fresh asset made from the manifest's entry of that name, or null.
    using EntryMaker = std::function<ObjectPtr(const std::string& entryName)>;

    static std::shared_ptr<DisplayModule> create() { return std::make_shared<DisplayModule>(); }
    std::string className() const override { return "DisplayModule"; }

    /// Adds the layout's tree below this object.
    void build(const nlohmann::json& layout, const EntryMaker& makeEntry);
    /// The first object of that name in the tree below, depth first; null when none.
    DisplayObjectPtr findByName(const std::string& name) const;
};

}  // namespace rt
