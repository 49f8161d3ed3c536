// Entry bytes as an object reachable by name ("kind", "text", "length").
#include "rt/module/EmbeddedAsset.h"

namespace rt {

EmbeddedAsset::EmbeddedAsset(std::string kind, std::shared_ptr<const std::string> bytes)
    : Object(true), kind_(std::move(kind)), bytes_(std::move(bytes)) {
    bind(bindings());
}

std::string EmbeddedAsset::toString() const { return isText() ? *bytes_ : Object::toString(); }

const BindingTable& EmbeddedAsset::bindings() {
    static const BindingTable table =
        Bindings<EmbeddedAsset>()
            .readOnly("kind", &EmbeddedAsset::kind)
            .readOnly("length", [](const EmbeddedAsset& a) { return static_cast<double>(a.bytes().size()); })
            .readOnly("text", [](const EmbeddedAsset& a) { return a.isText() ? Value(a.bytes()) : Value(); })
            .table();
    return table;
}

}  // namespace rt
