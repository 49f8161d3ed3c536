// The main object of a content pack: the registry that readers find by name.
//
// `assetNameArray` (list of texts) and `assetDataArray` (list of classes) are index-aligned and
// filled by `registerClass(name, class)` in the manifest's order; constructing an entry's class
// gives a fresh asset decoded from its file (a Bitmap for pictures, a Sound for sounds, an
// EmbeddedAsset for text, XML and binary data).
//   auto names = pack->get("assetNameArray").asList();
//   auto cls = pack->get("assetDataArray").asList()->at(0).as<rt::ClassObject>();
//   auto pic = std::dynamic_pointer_cast<rt::Bitmap>(cls->construct());
#pragma once

#include <memory>
#include <string>

#include "rt/display/DisplayObjectContainer.h"
#include "rt/core/Object.h"

namespace rt {

class ContentPack : public DisplayObjectContainer {
public:
    static std::shared_ptr<ContentPack> create() { return std::make_shared<ContentPack>(); }
    ContentPack();
    /// The names this class answers to by name (shared by all its objects).
    static const BindingTable& bindings();
    std::string className() const override { return "ContentPack"; }

    /// Appends the name and the class; checks nothing, as the registry protocol says.
    void registerClass(const std::string& assetName, ClassPtr assetData);
    const ListPtr& assetNameArray() const { return names_; }
    const ListPtr& assetDataArray() const { return classes_; }

private:
    ListPtr names_ = std::make_shared<List>();
    ListPtr classes_ = std::make_shared<List>();
};

}  // namespace rt
