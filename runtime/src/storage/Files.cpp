// Whole files: read, and written atomically so that a crash or a full disk never leaves half a file.
#include "rt/storage/Files.h"

#include "core/MappedPool.h"

#include <fcntl.h>
#include <sys/mman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <sstream>
#include <vector>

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

namespace {

// Reads a whole plain file into the memory `grow(n)` gives (at least n bytes, the first `got` kept);
// `got` is the size read.
template <typename Grow>
bool readWhole(const std::string& path, size_t limit, std::string* error, Grow&& grow, size_t& got) {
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
    size_t capacity = std::min<uint64_t>(static_cast<uint64_t>(st.st_size), limit) + 1;
    char* at = grow(capacity);
    got = 0;
    while (true) {
        if (got == capacity) {
            if (capacity > limit) break;
            capacity = std::min(limit + 1, capacity * 2 + 4096);
            at = grow(capacity);
        }
        ssize_t n = ::read(fd, at + got, capacity - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("cannot read " + path + ": " + errnoText());
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > limit) return fail(path + " is over the limit of " + std::to_string(limit) + " bytes");
    return true;
}

// Mapped file buffers let go while others are in use, kept for the next file read.
constexpr size_t kMappedFrom = 256 * 1024;
constexpr size_t kKeptBytes = size_t{8} << 20;
struct KeptFiles {
    std::mutex lock;  // taken before the pool's own
    detail::MappedPool kept{kKeptBytes};
    size_t live = 0;  // mapped buffers in use
    // Buffers in use that were given more memory than their file needs: cut to size at the next
    // frame, so that one held for long holds no more than its file.
    std::vector<FileBytes*> roomy;
};
KeptFiles& keptFiles() {
    static KeptFiles* k = new KeptFiles;  // outlives every buffer, those let go at exit included
    return *k;
}
size_t pageRound(size_t n) {
    static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return (n + page - 1) / page * page;
}

}  // namespace

bool readFile(const std::string& path, std::string& out, size_t limit, std::string* error) {
    std::string bytes;
    size_t got = 0;
    auto grow = [&](size_t n) {
        bytes.resize(n);
        return bytes.data();
    };
    if (!readWhole(path, limit, error, grow, got)) return false;
    bytes.resize(got);
    out = std::move(bytes);
    return true;
}

std::shared_ptr<const FileBytes> FileBytes::read(const std::string& path, size_t limit, std::string* error) {
    std::shared_ptr<FileBytes> file(new FileBytes());
    FileBytes& f = *file;
    auto grow = [&f](size_t n) { return f.reserve(n); };
    size_t got = 0;
    if (!readWhole(path, limit, error, grow, got)) return nullptr;
    f.size_ = got;
    if (f.mapped_ && f.capacity_ > pageRound(std::max<size_t>(got, 1))) {
        KeptFiles& k = keptFiles();
        std::lock_guard<std::mutex> hold(k.lock);
        k.roomy.push_back(&f);
    }
    return file;
}

char* FileBytes::reserve(size_t n) {
    if (!mapped_ && n < kMappedFrom) {
        void* p = std::realloc(data_, std::max<size_t>(n, 1));
        if (!p) throw std::bad_alloc();
        data_ = static_cast<char*>(p);
        capacity_ = n;
        return data_;
    }
    size_t want = pageRound(n);
    if (mapped_ && want <= capacity_) return data_;
    if (mapped_) {
        void* p = ::mremap(data_, capacity_, want, MREMAP_MAYMOVE);
        if (p == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<char*>(p);
        capacity_ = want;
        return data_;
    }
    // The first mapped size: a kept buffer if one is there (its pages already in), else a fresh one.
    char* taken = nullptr;
    size_t takenBytes = 0;
    {
        KeptFiles& k = keptFiles();
        std::lock_guard<std::mutex> hold(k.lock);
        ++k.live;
        taken = static_cast<char*>(k.kept.takeNearest(want, takenBytes));
    }
    void* p = nullptr;
    if (!taken) {
        p = ::mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    } else if (takenBytes > want) {
        p = taken;  // larger than asked: kept whole while files are read, cut to size later
        want = takenBytes;
    } else {
        p = takenBytes == want ? taken : ::mremap(taken, takenBytes, want, MREMAP_MAYMOVE);
    }
    if (p == MAP_FAILED) {
        if (taken && takenBytes < want) ::munmap(taken, takenBytes);
        std::lock_guard<std::mutex> hold(keptFiles().lock);
        --keptFiles().live;
        throw std::bad_alloc();
    }
    if (data_) {
        // A small start that grew past the mapping threshold: what was read moves along.
        std::memcpy(p, data_, capacity_);
        std::free(data_);
    }
    data_ = static_cast<char*>(p);
    mapped_ = true;
    capacity_ = want;
    return data_;
}

FileBytes::~FileBytes() {
    if (!mapped_) {
        std::free(data_);
        return;
    }
    KeptFiles& k = keptFiles();
    std::lock_guard<std::mutex> hold(k.lock);
    std::erase(k.roomy, this);
    --k.live;
    if (k.live > 0 && k.kept.keep(data_, capacity_)) return;
    ::munmap(data_, capacity_);
    // The last file in use gone: nothing more is being read, nothing is kept, and what the readers
    // and decoders freed meanwhile goes back to the system (trimmed once, not after each file, so
    // that files decoded one after another find their scratch memory still there).
    if (k.live == 0) {
        k.kept.release();
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }
}

void FileBytes::trimKept() {
    KeptFiles& k = keptFiles();
    std::lock_guard<std::mutex> hold(k.lock);
    for (FileBytes* f : k.roomy) {
        size_t need = pageRound(std::max<size_t>(f->size_, 1));
        ::munmap(f->data_ + need, f->capacity_ - need);
        f->capacity_ = need;
    }
    k.roomy.clear();
    k.kept.age();
}

}  // namespace rt
