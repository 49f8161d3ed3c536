// An opened data module: its manifest, every entry's bytes (checked when opened) and the
// classes that make its assets.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ModuleManifest.h"
#include "rt/module/ApplicationDomain.h"
#include "rt/display/DisplayObject.h"

namespace rt {

class DataModule {
public:
    /// Opens the archive, reads and checks the manifest and reads every entry it names; null and
    /// `error` for a truncated or corrupt archive, a malformed manifest or a missing entry file.
    static std::unique_ptr<DataModule> open(std::string bytes, std::string* error);

    const ModuleManifest& manifest() const { return manifest_; }
    /// One class per entry, in manifest order; entries naming one className share one class,
    /// bound to the file of the first of them. Named classes join `domain` (the first of a name wins).
    std::vector<ClassPtr> makeClasses(ApplicationDomain& domain) const;
    /// The document object the manifest asks for; null and `error` for an unknown document class.
    DisplayObjectPtr makeDocument(ApplicationDomain& domain, std::string* error) const;
    /// A fresh asset decoded from an entry's bytes (a Bitmap for pictures).
    static ObjectPtr makeAsset(const std::string& kind, const std::shared_ptr<const std::string>& bytes,
                               const std::string& name);

private:
    DataModule() = default;
    ModuleManifest manifest_;
    std::vector<std::shared_ptr<const std::string>> bytes_;  // per entry
};

}  // namespace rt
