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

bool readFile(const std::string& path, std::string& out) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return false;
    out = s.str();
    return true;
}

}  // namespace rt
