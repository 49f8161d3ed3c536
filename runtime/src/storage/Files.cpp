// Whole files: read, and written atomically so that a crash or a full disk never leaves half a file.
#include "rt/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace rt {
namespace {

std::string errnoText() { return std::strerror(errno); }

/// Why a write must not replace what stands at `path` (empty when nothing does, or a plain file).
std::string notReplaceable(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISLNK(st.st_mode)) return path + " is a symbolic link; it is not replaced";
    const char* what = S_ISDIR(st.st_mode)    ? "a folder"
                       : S_ISCHR(st.st_mode)  ? "a device"
                       : S_ISBLK(st.st_mode)  ? "a device"
                       : S_ISFIFO(st.st_mode) ? "a FIFO"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "not a plain file";
    return path + " is " + what + ", not a plain file; it is not replaced";
}

}  // namespace

// Temporaries are "<target>.tmp-" plus six characters from mkstemp.
constexpr const char* kTempMarker = ".tmp-";

// Temporaries an interrupted write left beside `path`: never read, the target is still the last good one.
void removeStaleTemporaries(const std::string& path) {
    std::error_code ec;
    fs::path target(path);
    std::string prefix = target.filename().string() + kTempMarker;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // mkstemp's six characters are letters and digits, so a store's own file ("….json") never matches.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                         [](unsigned char c) { return std::isalnum(c) != 0; }))
            continue;
        std::error_code ignored;
        if (fs::symlink_status(it->path(), ignored).type() == fs::file_type::regular)
            fs::remove(it->path(), ignored);
    }
}

bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    // The rename would put a file in place of a device node or a link: only a plain file is replaced.
    if (std::string why = notReplaceable(path); !why.empty()) {
        if (error) *error = why;
        return false;
    }
    // A fresh, exclusive name beside the target: never a link planted there, never someone's own file.
    std::string tmp = path + kTempMarker + "XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        if (error) *error = "cannot create a temporary beside " + path + ": " + errnoText();
        return false;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fchmod(fd, 0644);
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (error) *error = "write failed: " + errnoText();
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    bool synced = ::fsync(fd) == 0;
    std::string syncError = synced ? "" : errnoText();
    bool closed = ::close(fd) == 0;  // closed whether or not the sync worked
    if (!synced || !closed) {
        if (error) *error = "sync failed: " + (synced ? errnoText() : syncError);
        ::unlink(tmp.c_str());
        return false;
    }
    // Looked at again just before: something may have been put there while the bytes were written.
    if (std::string why = notReplaceable(path); !why.empty()) {
        if (error) *error = why;
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        if (error) *error = "rename failed: " + errnoText();
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself is durable only once the folder is synced.
    std::string dir = fs::path(path).parent_path().string();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool readFile(const std::string& path, std::string& out, size_t limit, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Opened first and judged by what was opened: a name swapped after a check proves nothing.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail("cannot open " + path + ": " + errnoText());
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail("cannot read " + path + ": " + errnoText());
    if (!S_ISREG(st.st_mode)) return fail(path + " is not a plain file");
    if (static_cast<uint64_t>(st.st_size) > limit)
        return fail(path + " is " + std::to_string(st.st_size) + " bytes, over the limit of " + std::to_string(limit));
    // The size said is not trusted (it can grow while read): reading stops one byte past the bound.
    std::string bytes;
    bytes.resize(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), limit) + 1);
    size_t got = 0;
    while (true) {
        if (got == bytes.size()) {
            if (bytes.size() > limit) break;
            bytes.resize(std::min(limit + 1, bytes.size() * 2 + 4096));
        }
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("cannot read " + path + ": " + errnoText());
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > limit) return fail(path + " is over the limit of " + std::to_string(limit) + " bytes");
    bytes.resize(got);
    out = std::move(bytes);
    return true;
}

}  // namespace rt
