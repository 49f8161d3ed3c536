// Confined file access to the storage and application folders.
#include "rt/storage/Files.h"
#include "rt/storage/FileStore.h"

#include <algorithm>
#include <filesystem>

#include "rt/core/Log.h"
#include "rt/storage/Address.h"
#include "rt/core/Runtime.h"
#include "rt/core/UrlEncoding.h"
#include "rt/storage/SharedObject.h"

namespace fs = std::filesystem;

namespace rt {
namespace {

// Gives file access by name inside two folders: storage can be read, written, listed and deleted
// from, the application folder only read. Each call first turns its name into a full path through
// resolve or resolveApp, which lead by way of the address rules to confine. An empty path stands
// for a refusal all along the way, and the refusal is logged where it happens, so the operations
// just return false or an empty list.
std::string_view stripPrefix(std::string_view path, std::string_view scheme) {
    if (path.starts_with(scheme)) {
        path.remove_prefix(scheme.size());
        while (path.starts_with("/")) path.remove_prefix(1);
    }
    return path;
}

std::string storageRoot() { return Runtime::current().storageDir(); }

}  // namespace

std::string FileStore::confine(const std::string& folder, std::string_view relative) {
    // An empty result means refused. The checks on the text come first, then the same question is
    // asked of the real paths on disk.
    if (folder.empty() || relative.empty()) return {};
    // A NUL would cut the name short in system calls, and a backslash separates folders on some
    // platforms.
    if (relative.find('\0') != std::string_view::npos || relative.find('\\') != std::string_view::npos)
        return {};
    fs::path rel(std::string{relative});
    if (rel.is_absolute() || rel.has_root_name()) return {};
    // Any ".." part is refused, even in "a/../b", which would stay inside.
    for (const auto& part : rel)
        if (part == "..") return {};
    std::error_code ec;
    fs::path root = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) return {};
    // A trailing slash leaves an empty last part that would never match below, so "/data/" becomes
    // "/data".
    if (!root.has_filename()) root = root.parent_path();
    // The weak form accepts a file that does not exist yet, which write needs.
    fs::path full = fs::weakly_canonical(root / rel, ec);
    if (ec) return {};
    // A link inside the folder must not lead out of it either.
    auto [rootEnd, fullIt] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    // Whole path parts are compared, not characters, so "/data/store2" is not taken to be inside
    // "/data/store". The folder itself is refused as well, since nothing is left after the root.
    if (rootEnd != root.end() || fullIt == full.end()) return {};
    return full.string();
}

// A store path is an address of its folder: the same rule as every load ("%2e%2e" is "..").
std::string FileStore::resolve(std::string_view path) {
    Address where = path.starts_with("app-storage:") ? resolveAddress(path)
                                                      : resolveName(Address::Kind::StorageFile, path);
    if (where.kind != Address::Kind::StorageFile) {
        logWarning("storage", "refused a path outside the storage folder: " + std::string(path) + " (" +
                                  where.reason + ")");
        return {};
    }
    return where.path;
}

std::string FileStore::resolveApp(std::string_view path) {
    Address where = path.starts_with("app:") ? resolveAddress(path) : resolveName(Address::Kind::AppFile, path);
    if (where.kind != Address::Kind::AppFile) {
        logWarning("storage", "refused a path outside the application folder: " + std::string(path) + " (" +
                                  where.reason + ")");
        return {};
    }
    return where.path;
}

namespace {

bool readLogged(const std::string& full, std::string& out, size_t limit) {
    // resolve or resolveApp has already logged this refusal.
    if (full.empty()) return false;
    std::error_code ec;
    if (!std::filesystem::exists(full, ec)) return false;  // a missing file is an ordinary answer
    std::string why;
    if (readFile(full, out, limit, &why)) return true;
    logWarning("storage", "not read: " + why);
    return false;
}

}  // namespace

bool FileStore::read(std::string_view path, std::string& out, size_t limit) {
    return readLogged(resolve(path), out, limit);
}

bool FileStore::write(std::string_view path, std::string_view bytes) {
    std::string full = resolve(path);
    if (full.empty()) return false;
    std::error_code ec;
    // An error here is not reported by itself; a missing folder makes the write below fail, and
    // that is logged.
    fs::create_directories(fs::path(full).parent_path(), ec);
    std::string error;
    if (!writeFileAtomic(full, bytes, &error)) {
        logError("storage", "cannot write " + full + ": " + error);
        return false;
    }
    return true;
}

bool FileStore::exists(std::string_view path) {
    std::string full = resolve(path);
    std::error_code ec;
    // Only regular files count, so a folder answers false.
    return !full.empty() && fs::is_regular_file(full, ec);
}

bool FileStore::remove(std::string_view path) {
    std::string full = resolve(path);
    std::error_code ec;
    // The same test keeps remove from deleting folders. A file that is already gone gives false.
    return !full.empty() && fs::is_regular_file(full, ec) && fs::remove(full, ec);
}

std::vector<std::string> FileStore::list(std::string_view folder) {
    std::vector<std::string> names;
    // The bare scheme, with or without slashes, means the storage root, as does an empty name.
    // Both are handled here because resolve refuses an empty name.
    std::string dir =
        folder.empty() || stripPrefix(folder, "app-storage:").empty() ? storageRoot() : resolve(folder);
    if (dir.empty()) return names;
    std::error_code ec;
    // A folder that is missing or cannot be opened gives an empty list. Subfolders are neither
    // entered nor named.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    // Directory order is unspecified, so sorting makes the answer repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool FileStore::readApp(std::string_view path, std::string& out, size_t limit) {
    return readLogged(resolveApp(path), out, limit);
}

std::string FileStore::fileURL(const std::string& absolutePath) {
    return "file://" + encodeURI(absolutePath);
}

std::string FileStore::storageAddress(std::string_view relativeName) {
    // Each part encoded on its own, so "/" still separates folders and "#" or "?" stay in the name.
    std::string address = "app-storage:/";
    size_t start = 0;
    while (true) {
        size_t end = relativeName.find('/', start);
        // "a b/c#1.txt" becomes "app-storage:/a%20b/c%231.txt". For the last part end is npos, and
        // substr cuts the huge count down to what remains.
        address += encodeURIComponent(relativeName.substr(start, end - start));
        if (end == std::string_view::npos) break;
        address += '/';
        start = end + 1;
    }
    return address;
}

}  // namespace rt
