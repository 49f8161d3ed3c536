// The registry of a content pack, published by name.
#include "rt/module/ContentPack.h"

namespace rt {

ContentPack::ContentPack() {
    defineProperty("assetNameArray", [this] { return Value(names_); });
    defineProperty("assetDataArray", [this] { return Value(classes_); });
    defineOperation("registerClass", [this](const Args& a) {
        registerClass(a.size() > 0 ? a[0].toString() : std::string(),
                      a.size() > 1 ? std::dynamic_pointer_cast<ClassObject>(a[1].asObject()) : nullptr);
        return Value();
    });
}

void ContentPack::registerClass(const std::string& assetName, ClassPtr assetData) {
    names_->push_back(Value(assetName));
    classes_->push_back(assetData ? Value(ObjectPtr(std::move(assetData))) : Value::null());
}

}  // namespace rt
