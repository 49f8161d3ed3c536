// The storage folder's lock: an advisory lock on a file of the folder, held open.
#include "rt/storage/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace rt {

std::unique_ptr<FolderLock> FolderLock::acquire(const std::string& folder, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string path = (std::filesystem::path(folder) / kFileName).string();
    // Never through a link: the lock file is the folder's own.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int why = errno;
        ::close(fd);
        if (error)
            *error = why == EWOULDBLOCK ? "the storage folder " + folder + " is in use by another instance"
                                        : "cannot lock " + path + ": " + std::strerror(why);
        return nullptr;
    }
    return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

FolderLock::~FolderLock() { ::close(fd_); }

}  // namespace rt
