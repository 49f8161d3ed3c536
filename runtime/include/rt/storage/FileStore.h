// Files of the application storage folder and the application folder, confined to their folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rt/storage/Files.h"

namespace rt {

/// Reads and writes files of the runtime's storage folder. Paths are "app-storage:/dir/name" or a
/// bare relative name; "app:/dir/name" reads the application folder. A path that would leave its
/// folder ("..", an absolute path, a link outside) is refused: every operation then fails and logs.
///   rt::FileStore::write("app-storage:/daily/level3.xml", bytes);
///   if (rt::FileStore::exists("daily/level3.xml")) ...
class FileStore {
public:
    /// The absolute file path for a storage path, or "" when refused.
    static std::string resolve(std::string_view path);
    /// The absolute file path of a file of the application folder, or "" when refused.
    static std::string resolveApp(std::string_view path);
    /// Confines `relative` to `folder`: the joined absolute path, or "" when it would leave it.
    static std::string confine(const std::string& folder, std::string_view relative);

    /// Reads a whole stored file of at most `limit` bytes; a larger one (or one that is not a plain
    /// file) is not read, and the log says why.
    static bool read(std::string_view path, std::string& out, size_t limit = kMaxReadBytes);
    /// Atomic write (temporary, sync, rename); missing folders are made.
    static bool write(std::string_view path, std::string_view bytes);
    static bool exists(std::string_view path);
    static bool remove(std::string_view path);
    /// Names of the files directly in a storage folder ("" for the top), sorted.
    static std::vector<std::string> list(std::string_view folder = {});
    static bool readApp(std::string_view path, std::string& out, size_t limit = kMaxReadBytes);
    /// A "file://" address for an absolute path, encoded.
    static std::string fileURL(const std::string& absolutePath);
    /// The runtime's address of a storage file ("app-storage:/name", encoded), which the module
    /// loader and URLLoader accept.
    static std::string storageAddress(std::string_view relativeName);
};

}  // namespace rt
