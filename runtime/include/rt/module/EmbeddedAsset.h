// The bytes of a data-module entry that is no picture and no playable sound: text, XML, binary
// data (and a sound the sound system cannot decode). Made fresh by the entry's class on each construction.
//
//   auto xml = cls->construct();                      // an EmbeddedAsset of kind "xml"
//   rt::Value(xml).toString();                        // the XML text
#pragma once

#include <memory>
#include <string>

#include "rt/core/Object.h"

namespace rt {

class EmbeddedAsset : public Object {
public:
    /// `kind` is the manifest's: "text", "xml", "binary" or "sound".
    EmbeddedAsset(std::string kind, std::shared_ptr<const std::string> bytes);
    /// The names this class answers to by name (shared by all its objects).
    static const BindingTable& bindings();
    std::string className() const override { return "EmbeddedAsset"; }
    /// Text and XML entries read as their text, so that `toString` of the asset is its content.
    std::string toString() const override;

    const std::string& kind() const { return kind_; }
    const std::string& bytes() const { return *bytes_; }
    bool isText() const { return kind_ == "text" || kind_ == "xml"; }

private:
    std::string kind_;
    std::shared_ptr<const std::string> bytes_;
};

}  // namespace rt
