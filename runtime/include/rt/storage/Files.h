// Whole files: reading one, and writing one atomically (a temporary beside it, sync, rename).
//
//   std::string text;
//   if (rt::readFile(path, text)) ...
//   if (!rt::writeFileAtomic(path, bytes, &why)) rt::logError("storage", why);  // the old file stays
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace rt {

/// Bytes a file read from outside may have unless its reader asks for another bound.
inline constexpr size_t kMaxReadBytes = size_t{64} << 20;

/// Writes bytes to a file atomically: a fresh temporary beside it, fsync, rename. False on failure
/// (the target is then untouched). Only a plain file is ever replaced: a target that is a symbolic
/// link, a device, a FIFO, a folder or a socket is refused, and stays as it was.
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
/// Reads a whole plain file of at most `limit` bytes; false (and why in `error`) when it is not a
/// plain file, is larger, or cannot be read. Never reads more than `limit` + 1 bytes, whatever the
/// file claims to be.
bool readFile(const std::string& path, std::string& out, size_t limit = kMaxReadBytes,
              std::string* error = nullptr);
/// A whole file's bytes in memory of their own, shared by whoever views them. Large files are read
/// into mapped memory; one let go while another is still in use (files read one after another, as a
/// game's packs are) keeps its pages for the next file read instead of having fresh ones faulted in.
/// What is kept goes back to the system when the last file in use goes, or after two frames; a file
/// given more memory than it needs is cut to size at the next frame.
class FileBytes {
public:
    /// As readFile: null (and why in `error`) when it is not a plain file, is larger, or cannot be read.
    static std::shared_ptr<const FileBytes> read(const std::string& path, size_t limit = kMaxReadBytes,
                                                 std::string* error = nullptr);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    std::string_view view() const { return {data_, size_}; }
    /// Once a frame: buffers kept and not taken again for two frames go back.
    static void trimKept();

private:
    FileBytes() = default;
    char* reserve(size_t n);
    char* data_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
    bool mapped_ = false;
};

/// Removes the temporaries an interrupted atomic write of `path` left beside it.
void removeStaleTemporaries(const std::string& path);

}  // namespace rt
