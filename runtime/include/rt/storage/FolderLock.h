// One instance at a time on a storage folder: a lock file held open while the folder is in use.
#pragma once

#include <memory>
#include <string>

namespace rt {

/// Held while alive; a second holder of the same folder (another process, or another lock of this
/// one) is refused. The lock goes with the process, however it ends.
///   auto lock = rt::FolderLock::acquire(storageDir, &why);
///   if (!lock) ... another instance uses the folder: write nothing there
class FolderLock {
public:
    static constexpr const char* kFileName = ".instance-lock";
    /// The lock on `folder` (made when missing), or null and why in `error`.
    static std::unique_ptr<FolderLock> acquire(const std::string& folder, std::string* error = nullptr);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace rt
