// Writes a zip archive in memory: the tools' packer and tests make data modules with it.
//
//   rt::ZipWriter zip;
//   zip.add("manifest.json", manifestText);
//   zip.add("files/0001.png", pngBytes);
//   std::string bytes = zip.finish();
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rt {

class ZipWriter {
public:
    /// Adds an entry; a later entry of the same name replaces the earlier one.
    void add(std::string name, std::string bytes);
    /// The archive's bytes, deflated, with fixed entry times so that equal input gives equal
    /// bytes. Empty when libzip fails (logged).
    std::string finish() const;

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace rt
