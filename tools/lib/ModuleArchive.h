// Writes and reads data modules: a zip with "manifest.json" and the entries' files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PackManifest.h"

namespace contenttools {

/// The packer and its reader.
///   PackManifest m = ...;                       // entries' `file` are paths of generated files
///   ModuleArchive::write(m, "gen/scene0", "app/larkspurquest/0.mod");
///   PackManifest back = ModuleArchive::readManifest("app/larkspurquest/0.mod");
class ModuleArchive {
public:
    /// Packs the entries in manifest order. Each distinct source file is stored once as "files/NNNN.ext"
    /// and the written manifest names those paths. Every archive member carries the same fixed time, so the
    /// same input gives the same bytes. Throws std::runtime_error on a missing file or a write failure.
    static void write(const PackManifest& manifest, const std::string& baseDir, const std::string& outPath);

    static PackManifest readManifest(const std::string& modulePath);
    static std::vector<uint8_t> readMember(const std::string& modulePath, const std::string& member);
};

}  // namespace contenttools
