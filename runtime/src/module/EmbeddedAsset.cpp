// Entry bytes as an object reachable by name ("kind", "text", "length").
#include "rt/module/EmbeddedAsset.h"

namespace rt {

EmbeddedAsset::EmbeddedAsset(std::string kind, std::shared_ptr<const std::string> bytes)
    : Object(true), kind_(std::move(kind)), bytes_(std::move(bytes)) {
    defineProperty("kind", [this] { return Value(kind_); });
    defineProperty("length", [this] { return Value(static_cast<double>(bytes_->size())); });
    defineProperty("text", [this] { return isText() ? Value(*bytes_) : Value(); });
}

std::string EmbeddedAsset::toString() const { return isText() ? *bytes_ : Object::toString(); }

}  // namespace rt
