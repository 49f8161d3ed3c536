// Which files and servers a load may reach: one rule for the module loader and URLLoader.
//
// "http://" and "https://" go to the network. "app:/name", "app-storage:/name" and a bare relative
// name ("data/x.xml": the application folder) are files confined to their folder by
// `FileStore::confine` (canonical, so a link inside the folder cannot lead out). "file://" is taken
// only for this machine and only inside one of those two folders. Anything else is refused: "..",
// an absolute path, another scheme, and the same dressed in percent-encoding ("%2e%2e/").
//
//   auto where = rt::resolveAddress("app-storage:/daily/pic.png");
//   if (where.refused()) logWarning("net", where.reason); else if (where.isFile()) read(where.path);
#pragma once

#include <string>
#include <string_view>

namespace rt {

struct Address {
    enum class Kind { Remote, AppFile, StorageFile, Refused };
    Kind kind = Kind::Refused;
    std::string path;    // the file, canonical (AppFile, StorageFile)
    std::string reason;  // why it was refused, for the log and the error text

    bool refused() const { return kind == Kind::Refused; }
    bool isFile() const { return kind == Kind::AppFile || kind == Kind::StorageFile; }
};

/// Where `url` leads, with the running runtime's folders.
Address resolveAddress(std::string_view url);
/// A bare name in the application folder (AppFile) or the storage folder (StorageFile), by the
/// same rule.
Address resolveName(Address::Kind folder, std::string_view name);
/// `name` taken as written (no decoding) inside `folder`, by the same confinement; `kind` is what
/// the folder is (for folders the runtime does not know, such as the executable's own).
Address resolveInFolder(Address::Kind kind, const std::string& folder, std::string_view name);
/// Which of the two folders holds the file at `path` (the storage folder first, as it may lie
/// inside the application folder); Refused when neither does.
Address locateFile(const std::string& path);
/// Code runs only from a file of the application folder, never from the storage folder (downloads
/// land there); `why` says which rule refused it.
bool codeMayRunFrom(const std::string& path, std::string* why);

}  // namespace rt
