// Reads the entries of a zip archive held in memory (data modules are zip archives).
//
//   std::string error;
//   auto zip = rt::ZipReader::open(bytes, &error);
//   std::string manifest;
//   if (zip && zip->read("manifest.json", manifest, &error)) { ... }
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class ZipReader {
public:
    /// Largest entry read whole; a bigger one (or a forged size) is refused, not allocated.
    static constexpr size_t kMaxEntrySize = size_t{128} << 20;

    /// Opens the archive and checks its directory; null and `error` when it is no readable zip
    /// (truncated, corrupt, not a zip at all).
    static std::unique_ptr<ZipReader> open(std::string bytes, std::string* error = nullptr);
    /// The same over bytes that `owner` keeps alive; the views read out of the archive share it.
    static std::unique_ptr<ZipReader> open(std::shared_ptr<const void> owner, std::string_view bytes,
                                           std::string* error = nullptr);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    /// Sizes an entry's directory record declares, before anything is inflated.
    struct DeclaredSize {
        uint64_t size = 0;
        uint64_t compressedSize = 0;
    };
    /// Nothing when the entry is missing or its directory record gives no sizes.
    std::optional<DeclaredSize> declaredSize(const std::string& name) const;

    /// Entry names in archive order.
    std::vector<std::string> names() const;
    bool has(const std::string& name) const;
    /// Reads an entry completely, checking its checksum; false and `error` when missing or damaged.
    bool read(const std::string& name, std::string& out, std::string* error = nullptr) const;
    /// The same into `size` bytes at `into`, which must be the entry's declared size.
    bool read(const std::string& name, char* into, uint64_t size, std::string* error = nullptr) const;

    /// An entry stored uncompressed, seen where it lies in the archive's bytes instead of copied out.
    enum class Viewed {
        Yes,       // `out` holds the entry, its checksum compared
        ReadIt,    // compressed, or laid out in a way only reading follows: read() it instead
        Failed,    // missing, too large or damaged; `error` says which
    };
    Viewed view(const std::string& name, std::string_view& out, std::string* error = nullptr) const;
    /// An entry's data as it lies in the archive (stored or deflated), for inflating later without
    /// the archive: Yes with `out` set, ReadIt when it cannot be told, Failed when missing or too large.
    struct Packed {
        std::string name;
        uint16_t method = 0;  // 0 stored, 8 deflated
        uint32_t crc = 0;
        uint64_t size = 0;
        std::string_view data;  // into the archive's bytes
    };
    Viewed packed(const std::string& name, Packed& out, std::string* error = nullptr) const;
    /// Inflates `data` (a Packed entry's bytes, wherever they are kept now) into `out`: all of it, its
    /// size and checksum compared (false and `error`, as read() says it, when damaged), or only its
    /// first `upTo` bytes, unchecked.
    static bool inflate(const Packed& entry, std::string_view data, std::string& out, std::string* error,
                        size_t upTo = SIZE_MAX);
    /// What keeps the archive's bytes, and so every view, alive.
    const std::shared_ptr<const void>& owner() const;

private:
    struct Impl;
    explicit ZipReader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
