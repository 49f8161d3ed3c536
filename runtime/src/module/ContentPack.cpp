// The registry of a content pack, published by name.
#include "rt/module/ContentPack.h"

namespace rt {

ContentPack::ContentPack() {
    bind(bindings());
}

void ContentPack::registerClass(const std::string& assetName, ClassPtr assetData) {
    names_->push_back(Value(assetName));
    classes_->push_back(assetData ? Value(ObjectPtr(std::move(assetData))) : Value::null());
}

const BindingTable& ContentPack::bindings() {
    static const BindingTable table = Bindings<ContentPack>(DisplayObjectContainer::bindings())
                                          .readOnly("assetNameArray", &ContentPack::assetNameArray)
                                          .readOnly("assetDataArray", &ContentPack::assetDataArray)
                                          .operation("registerClass", &ContentPack::registerClass)
                                          .table();
    return table;
}

}  // namespace rt
