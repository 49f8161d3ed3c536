// Local stores as JSON files, written atomically; a corrupt file is set aside, never loaded as garbage.
#include "rt/storage/SharedObject.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "rt/core/Error.h"
#include "rt/json/Json.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/storage/Files.h"

namespace fs = std::filesystem;

namespace rt {
namespace {

// One live instance per file; weak so that dropped stores do not linger between runtimes.
std::map<std::string, std::weak_ptr<SharedObject>>& instances() {
    static std::map<std::string, std::weak_ptr<SharedObject>> m;
    return m;
}

bool validName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name == "." || name.find("..") != std::string::npos)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == '/' || c == '\\' || c == 0x7f) return false;
    return true;
}

std::string errnoText() { return std::strerror(errno); }

}  // namespace

std::shared_ptr<SharedObject> SharedObject::getLocal(const std::string& name) {
    return getLocal(name, Runtime::current().storageDir());
}

std::shared_ptr<SharedObject> SharedObject::getLocal(const std::string& name, const std::string& folder) {
    if (!validName(name)) {
        logWarning("storage", "refused store name: " + name);
        throw Error("invalid shared object name: " + name, errors::kArgumentError, "ArgumentError");
    }
    std::string path = (fs::path(folder) / (name + ".json")).string();
    auto& live = instances();
    if (auto existing = live[path].lock()) return existing;
    auto so = std::make_shared<SharedObject>(name, path);
    live[path] = so;
    return so;
}

SharedObject::SharedObject(std::string name, std::string path)
    : Object(false),
      name_(std::move(name)),
      path_(std::move(path)),
      data_(std::make_shared<DynamicObject>()) {
    bind(bindings());
    load();
}

SharedObject::~SharedObject() {
    // Like the original runtime, what was set but not flushed is written when the store goes away;
    // a folder that is already gone (a finished test, an uninstall) is not made again.
    if (cleared_ || toJson(Value(data_)) == written_) return;
    std::error_code ec;
    if (!fs::is_directory(fs::path(path_).parent_path(), ec)) return;
    std::string error;
    if (!writeStore(false, &error)) logError("storage", "store " + name_ + " not saved: " + error);
}

void SharedObject::load() {
    std::error_code ec;
    removeStaleTemporaries(path_);
    written_ = "{}";
    auto status = fs::symlink_status(path_, ec);
    if (ec || status.type() == fs::file_type::not_found) return;
    // Whatever stands at the path and is not a plain store file is left alone and never written over.
    auto keepAsItIs = [&](const std::string& why) {
        unreadable_ = true;
        logError("storage", "store " + name_ + " " + why + "; using an empty one that is never written over it");
    };
    if (status.type() != fs::file_type::regular) {
        keepAsItIs(status.type() == fs::file_type::directory ? "is a folder, not a file" : "is not a plain file");
        return;
    }
    auto size = fs::file_size(path_, ec);
    if (!ec && size > kMaxStoreBytes) {
        keepAsItIs("is " + std::to_string(size) + " bytes, over the limit of " + std::to_string(kMaxStoreBytes));
        return;
    }
    std::string text;
    if (!readFile(path_, text)) {
        // The save may well be intact: writing over it with an empty store would lose it.
        keepAsItIs("cannot be read (" + errnoText() + ")");
        return;
    }
    std::string error;
    Value v = parseJson(text, &error);
    auto obj = v.as<DynamicObject>();
    if (obj) {
        for (const auto& key : obj->dynamicNames()) data_->set(key, obj->get(key));
        written_ = toJson(Value(data_));
        return;
    }
    // Keep the broken file for inspection under a free name and start empty. The reason never quotes
    // the file: a store may hold a secret.
    std::string why = error.empty() ? "not an object" : "not valid JSON";
    std::string aside;
    for (int n = 1;; ++n) {
        aside = path_ + ".corrupt-" + std::to_string(n);
        if (!fs::exists(aside, ec)) break;
    }
    fs::rename(path_, aside, ec);
    if (ec) {
        keepAsItIs("is corrupt (" + why + ") and could not be set aside (" + ec.message() + ")");
        return;
    }
    logError("storage", "store " + name_ + " is corrupt (" + why + "); set aside as " +
                            fs::path(aside).filename().string() + " and read as empty");
}

bool SharedObject::writeStore(bool makeFolder, std::string* error) {
    if (unreadable_) {
        if (error) *error = "the existing store file could not be read and is kept as it is";
        return false;
    }
    std::string text = toJson(Value(data_));
    if (text.size() > kMaxStoreBytes) {
        if (error) *error = "the store would be " + std::to_string(text.size()) + " bytes, over the limit of " +
                            std::to_string(kMaxStoreBytes);
        return false;
    }
    std::error_code ec;
    if (makeFolder) fs::create_directories(fs::path(path_).parent_path(), ec);
    if (!writeFileAtomic(path_, text, error)) return false;
    written_ = std::move(text);
    return true;
}

std::string SharedObject::flush(int minDiskSpace) {
    (void)minDiskSpace;  // no quota on this platform: every size is allowed at once
    cleared_ = false;
    std::string error;
    if (!writeStore(true, &error)) {
        logError("storage", "store " + name_ + " not flushed: " + error);
        return "error: " + error;
    }
    return "flushed";
}

void SharedObject::clear() {
    for (const auto& key : data_->dynamicNames()) data_->deleteProperty(key);
    std::error_code ec;
    fs::remove(path_, ec);
    if (!fs::exists(path_, ec)) unreadable_ = false;  // nothing left to protect
    written_ = "{}";
    cleared_ = true;
}

const BindingTable& SharedObject::bindings() {
    static const BindingTable table = Bindings<SharedObject>()
                                          .readOnly("data", &SharedObject::data)
                                          .operation("flush", &SharedObject::flush)
                                          .operation("clear", &SharedObject::clear)
                                          .table();
    return table;
}

}  // namespace rt
