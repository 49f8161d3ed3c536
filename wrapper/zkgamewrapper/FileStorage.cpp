/*
 * Maps a packaged file's name to its stored replacement on reading, and writes such replacements.
 * Reading and writing both flatten the name first and then apply the same folder check, so what
 * storeFile writes is what getFilePath later finds. They differ on a bad name: reading falls back
 * to the packaged name, writing throws.
 */
#include "zkgamewrapper/FileStorage.h"

#include <filesystem>
#include <fstream>

#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/module/ModuleFormat.h"
#include "rt/storage/Address.h"
#include "rt/storage/FileStore.h"

namespace fs = std::filesystem;

namespace brindlecove::zkgamewrapper {

namespace {

constexpr const char* kTag = "FileStorage";

// Judges by the leading bytes, not the extension. A file shorter than four bytes passes only the
// count actually read, and a folder or unreadable path gives false.
bool isCodeModule(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    uint8_t head[4] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    return rt::moduleKindOf(head, static_cast<size_t>(in.gcount())) == rt::ModuleKind::Code;
}

}  // namespace

std::string FileStorage::getStorageDirectory() { return rt::Runtime::current().storageDir(); }

std::string FileStorage::flatName(const std::string& name) {
    std::string flat = name;
    // Only one of each separator is replaced: "a/b/c" becomes "a_b/c", which still holds a
    // separator when it reaches the folder check.
    if (auto slash = flat.find('/'); slash != std::string::npos) flat[slash] = '_';
    if (auto backslash = flat.find('\\'); backslash != std::string::npos) flat[backslash] = '_';
    return flat;
}

std::string FileStorage::getFilePath(const std::string& name) {
    std::string flat = flatName(name);
    rt::Address stored = rt::resolveInFolder(rt::Address::Kind::StorageFile, getStorageDirectory(), flat);
    const std::string& full = stored.path;
    if (stored.refused()) {
        // The packaged file is still loaded by its own name; its loader keeps it in the app folder.
        rt::logWarning(kTag,
                       "no stored copy is looked for under a name that leaves the storage folder: " + name);
        return name;
    }
    std::error_code ec;
    // The error_code overload does not throw; a failed lookup counts as no stored copy.
    if (!fs::exists(full, ec)) return name;
    if (isCodeModule(full)) {
        rt::logWarning(kTag, "a stored copy of the code module \"" + flat +
                                 "\" is never loaded; the packaged module is used");
        return name;
    }
    return rt::FileStore::storageAddress(flat);
}

void FileStorage::storeFile(const std::string& name, const std::string& bytes) {
    std::string flat = flatName(name);
    // Checked before writing so that a refused name raises SecurityError, distinct from the
    // IOError of a failed write.
    if (rt::resolveInFolder(rt::Address::Kind::StorageFile, getStorageDirectory(), flat).refused())
        throw rt::Error("cannot store \"" + name + "\": the name leaves the storage folder",
                        rt::errors::kSecurityError, "SecurityError");
    if (!rt::FileStore::write(flat, bytes))
        throw rt::Error("cannot store \"" + name + "\"", rt::errors::kIOError, "IOError");
}

}  // namespace brindlecove::zkgamewrapper
