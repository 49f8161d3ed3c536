// Local key-value stores ("shared objects"): one JSON file per store in the storage folder.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "rt/core/Object.h"
#include "rt/storage/Files.h"  // the stores write through it; older users reach it from here

namespace rt {

/// A named store of values. `data()` is a dynamic object whose fields are the stored values;
/// `flush()` writes atomically (temporary file, sync, rename) and answers "flushed", or an error
/// text beginning "error" when the write failed (the earlier file then stays as it was).
/// A store whose file is corrupt is logged, moved aside (".corrupt-<n>" added to its file name) and read as
/// empty.
///   auto save = rt::SharedObject::getLocal("saveStateGame");
///   save->data()->set("currentScene", 3);  save->flush();
class SharedObject : public Object {
public:
    /// Saves and settings are small: a store file above this is refused (never read or sent whole),
    /// and a store that would grow past it is not written.
    static constexpr size_t kMaxStoreBytes = size_t{4} << 20;

    /// The store of that name in the runtime's storage folder (one instance per name per runtime).
    /// A name that would leave the folder ("..", "/") is refused with rt::Error.
    static std::shared_ptr<SharedObject> getLocal(const std::string& name);
    /// As above, in an explicit folder (tests).
    static std::shared_ptr<SharedObject> getLocal(const std::string& name, const std::string& folder);

    const std::shared_ptr<DynamicObject>& data() const { return data_; }
    /// `minDiskSpace` is accepted for callers that pass it; this platform has no quota.
    std::string flush(int minDiskSpace = 0);
    /// Empties the store and deletes its file.
    void clear();
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    std::string className() const override { return "SharedObject"; }

    SharedObject(std::string name, std::string path);
    /// Writes what changed since the last flush, as the store goes away.
    ~SharedObject() override;
    /// The names this class answers to by name (shared by all its objects).
    static const BindingTable& bindings();

private:
    void load();
    bool writeStore(bool makeFolder, std::string* error);
    std::string name_;
    std::string path_;
    std::shared_ptr<DynamicObject> data_;
    std::string written_;  // JSON text last read or written, to tell whether anything changed
    bool cleared_ = false;
    bool unreadable_ = false;  // the file exists but could not be read: never written over
};

}  // namespace rt
