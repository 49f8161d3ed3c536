// Zip reading on libzip, from a buffer that the reader keeps for the archive's lifetime.
#include "rt/module/ZipReader.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace rt {

// Where an entry's data lies, from the archive's central directory (libzip does not say).
struct CentralRecord {
    std::string_view name;
    uint32_t crc = 0;
    uint64_t compressedSize = 0, size = 0, localHeader = 0;
    uint16_t method = 0;
};

struct ZipReader::Impl {
    std::shared_ptr<const void> owner;
    std::string_view bytes;
    zip_t* archive = nullptr;
    mutable std::once_flag walked;
    mutable std::vector<CentralRecord> records;  // by libzip's index; empty when not followed
    ~Impl() {
        if (archive) zip_discard(archive);
    }
    void walkDirectory() const;
};

namespace {

#if defined(__GLIBC__)
// libzip turns every entry's DOS time into a time_t with mktime, and while TZ is unset mktime looks
// at the zone file again on each call (a system call each time: most of the cost of opening a
// pack). Naming the default zone file gives the same zone, read once. Set while the library loads,
// before any thread can be reading the environment.
const bool kZoneNamed = [] {
    if (!std::getenv("TZ")) setenv("TZ", ":/etc/localtime", 0);
    return true;
}();
#endif

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string errorText(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

}  // namespace

ZipReader::ZipReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipReader::~ZipReader() = default;

std::unique_ptr<ZipReader> ZipReader::open(std::string bytes, std::string* error) {
    auto owned = std::make_shared<const std::string>(std::move(bytes));
    std::string_view view = *owned;
    return open(std::move(owned), view, error);
}

std::unique_ptr<ZipReader> ZipReader::open(std::shared_ptr<const void> owner, std::string_view bytes,
                                           std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->owner = std::move(owner);
    impl->bytes = bytes;
    if (impl->bytes.empty()) {
        setError(error, "empty file");
        return nullptr;
    }
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* src = zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &zerr);
    if (!src) {
        setError(error, zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return nullptr;
    }
    impl->archive = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!impl->archive) {
        setError(error, std::string("not a readable zip archive: ") + zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        zip_source_free(src);
        return nullptr;
    }
    zip_error_fini(&zerr);
    return std::unique_ptr<ZipReader>(new ZipReader(std::move(impl)));
}

std::vector<std::string> ZipReader::names() const {
    std::vector<std::string> out;
    zip_int64_t n = zip_get_num_entries(impl_->archive, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = zip_get_name(impl_->archive, static_cast<zip_uint64_t>(i), 0))
            out.emplace_back(name);
    return out;
}

std::optional<ZipReader::DeclaredSize> ZipReader::declaredSize(const std::string& name) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(impl_->archive, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        !(st.valid & ZIP_STAT_COMP_SIZE))
        return std::nullopt;
    return DeclaredSize{st.size, st.comp_size};
}

bool ZipReader::has(const std::string& name) const {
    return zip_name_locate(impl_->archive, name.c_str(), 0) >= 0;
}

static bool readEntry(zip_t* archive, const zip_stat_t& st, const std::string& name, char* into,
                      std::string* error);

// An entry's stat, refused when it is missing or past the bound on an entry's size.
static bool statEntry(zip_t* archive, const std::string& name, zip_stat_t& st, std::string* error) {
    zip_stat_init(&st);
    if (zip_stat(archive, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        setError(error, "no entry \"" + name + "\"");
        return false;
    }
    if (st.size > ZipReader::kMaxEntrySize) {
        setError(error, "entry \"" + name + "\" is too large (" + std::to_string(st.size) + " bytes)");
        return false;
    }
    return true;
}

bool ZipReader::read(const std::string& name, std::string& out, std::string* error) const {
    zip_stat_t st;
    if (!statEntry(impl_->archive, name, st, error)) return false;
    out.resize(static_cast<size_t>(st.size));
    if (readEntry(impl_->archive, st, name, out.data(), error)) return true;
    out.clear();
    return false;
}

bool ZipReader::read(const std::string& name, char* into, uint64_t size, std::string* error) const {
    zip_stat_t st;
    if (!statEntry(impl_->archive, name, st, error)) return false;
    if (st.size != size) {
        setError(error, "entry \"" + name + "\" is not of the size asked for");
        return false;
    }
    return readEntry(impl_->archive, st, name, into, error);
}

// The whole of an entry already looked up, into `into` (st.size bytes), its checksum compared.
static bool readEntry(zip_t* archive, const zip_stat_t& st, const std::string& name, char* into,
                      std::string* error) {
    zip_file_t* file = zip_fopen_index(archive, st.index, 0);
    if (!file) {
        setError(error, "cannot open entry \"" + name + "\": " + zip_strerror(archive));
        return false;
    }
    zip_uint64_t done = 0;
    bool ok = true;
    std::string why;
    while (done < st.size) {
        zip_int64_t n = zip_fread(file, into + done, st.size - done);
        if (n < 0) {
            ok = false;
            why = zip_file_strerror(file);
            break;
        }
        if (n == 0) break;
        done += static_cast<zip_uint64_t>(n);
    }
    // One more read reaches the end of the entry, where libzip compares the checksum.
    char extra;
    if (ok && zip_fread(file, &extra, 1) != 0) {
        ok = false;
        why = zip_file_strerror(file);
    }
    int closeCode = zip_fclose(file);
    if (ok && done != st.size) {
        ok = false;
        why = "entry ends early";
    }
    if (ok && closeCode != 0) {
        ok = false;
        why = errorText(closeCode);
    }
    if (!ok) {
        // libzip can leave its error unset when the fault lies in the data itself.
        if (why.empty() || why == "No error") why = "its data does not match its directory record";
        setError(error, "entry \"" + name + "\" is damaged: " + why);
    }
    return ok;
}

const std::shared_ptr<const void>& ZipReader::owner() const { return impl_->owner; }

namespace {

uint16_t le16(const char* p) {
    return static_cast<uint16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
}
uint32_t le32(const char* p) { return le16(p) | static_cast<uint32_t>(le16(p + 2)) << 16; }

}  // namespace

// The central directory walked once, only as far as views need it: anything unexpected (zip64
// fields, a record count that differs from libzip's) leaves the table empty and every entry read.
void ZipReader::Impl::walkDirectory() const {
    const std::string_view b = bytes;
    constexpr size_t kEnd = 22;
    if (b.size() < kEnd) return;
    size_t end = std::string_view::npos;
    size_t lowest = b.size() > kEnd + 0xFFFF ? b.size() - kEnd - 0xFFFF : 0;
    for (size_t at = b.size() - kEnd + 1; at-- > lowest;)
        if (b.compare(at, 4, "PK\x05\x06", 4) == 0 && at + kEnd + le16(b.data() + at + 20) == b.size()) {
            end = at;
            break;
        }
    if (end == std::string_view::npos) return;
    const char* e = b.data() + end;
    size_t count = le16(e + 10);
    uint64_t dirAt = le32(e + 16), dirSize = le32(e + 12);
    if (count == 0xFFFF || dirAt == 0xFFFFFFFFu || dirAt + dirSize > end ||
        count != static_cast<size_t>(zip_get_num_entries(archive, 0)))
        return;
    std::vector<CentralRecord> out;
    out.reserve(count);
    size_t at = static_cast<size_t>(dirAt);
    for (size_t i = 0; i < count; ++i) {
        if (at + 46 > end || b.compare(at, 4, "PK\x01\x02", 4) != 0) return;
        const char* r = b.data() + at;
        CentralRecord rec;
        rec.method = le16(r + 10);
        rec.crc = le32(r + 16);
        rec.compressedSize = le32(r + 20);
        rec.size = le32(r + 24);
        rec.localHeader = le32(r + 42);
        size_t nameLen = le16(r + 28), extraLen = le16(r + 30), commentLen = le16(r + 32);
        if (at + 46 + nameLen > end) return;
        rec.name = b.substr(at + 46, nameLen);
        out.push_back(rec);
        at += 46 + nameLen + extraLen + commentLen;
    }
    records = std::move(out);
}

ZipReader::Viewed ZipReader::packed(const std::string& name, Packed& out, std::string* error) const {
    zip_stat_t st;
    if (!statEntry(impl_->archive, name, st, error)) return Viewed::Failed;
    if (!(st.valid & ZIP_STAT_COMP_METHOD) || (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE) ||
        !(st.valid & ZIP_STAT_CRC) || !(st.valid & ZIP_STAT_COMP_SIZE) ||
        (st.comp_method == ZIP_CM_STORE && st.comp_size != st.size) ||
        ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE))
        return Viewed::ReadIt;
    std::call_once(impl_->walked, [&] { impl_->walkDirectory(); });
    const auto& records = impl_->records;
    if (st.index >= records.size()) return Viewed::ReadIt;
    const CentralRecord& rec = records[st.index];
    // The record must be the one libzip read, and its local header must agree on where the data is.
    const std::string_view b = impl_->bytes;
    if (rec.name != name || rec.method != st.comp_method || rec.crc != st.crc || rec.size != st.size ||
        rec.compressedSize != st.comp_size || rec.localHeader > b.size() || b.size() - rec.localHeader < 30)
        return Viewed::ReadIt;
    const char* local = b.data() + rec.localHeader;
    if (b.compare(rec.localHeader, 4, "PK\x03\x04", 4) != 0 || (le16(local + 6) & 1) != 0 ||
        le16(local + 8) != st.comp_method)
        return Viewed::ReadIt;
    uint64_t dataAt = rec.localHeader + 30 + le16(local + 26) + le16(local + 28);
    if (dataAt > b.size() || b.size() - dataAt < st.comp_size ||
        b.substr(static_cast<size_t>(rec.localHeader) + 30, le16(local + 26)) != name)
        return Viewed::ReadIt;
    out.name = name;
    out.method = static_cast<uint16_t>(st.comp_method);
    out.crc = st.crc;
    out.size = st.size;
    out.data = b.substr(static_cast<size_t>(dataAt), static_cast<size_t>(st.comp_size));
    return Viewed::Yes;
}

ZipReader::Viewed ZipReader::view(const std::string& name, std::string_view& out, std::string* error) const {
    Packed entry;
    auto found = packed(name, entry, error);
    if (found != Viewed::Yes) return found;
    if (entry.method != ZIP_CM_STORE) return Viewed::ReadIt;
    // The same check as reading: the data must give the checksum its directory record declares.
    uLong crc = crc32_z(0L, reinterpret_cast<const Bytef*>(entry.data.data()), entry.data.size());
    if (crc != entry.crc) {
        setError(error, "entry \"" + name + "\" is damaged: CRC error");
        return Viewed::Failed;
    }
    out = entry.data;
    return Viewed::Yes;
}

bool ZipReader::inflate(const Packed& entry, std::string_view data, std::string& out, std::string* error,
                        size_t upTo) {
    bool whole = upTo >= entry.size;
    size_t want = static_cast<size_t>(whole ? entry.size : upTo);
    auto damaged = [&](const std::string& why) {
        setError(error, "entry \"" + entry.name + "\" is damaged: " + why);
        out.clear();
        return false;
    };
    if (entry.size > kMaxEntrySize) {
        setError(error, "entry \"" + entry.name + "\" is too large (" + std::to_string(entry.size) + " bytes)");
        return false;
    }
    out.resize(want);
    size_t made = 0;
    bool ended = false;
    if (entry.method == ZIP_CM_STORE) {
        made = std::min(want, data.size());
        std::memcpy(out.data(), data.data(), made);
        ended = data.size() == entry.size;
    } else {
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return damaged("Zlib error: cannot start inflating");
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(want);
        int code = Z_OK;
        while (code == Z_OK && z.avail_out > 0) code = ::inflate(&z, Z_NO_FLUSH);
        made = want - z.avail_out;
        // A whole entry must end exactly where its size says: one more byte would be past it.
        if (whole && code == Z_OK) {
            unsigned char extra;
            z.next_out = &extra;
            z.avail_out = 1;
            code = ::inflate(&z, Z_NO_FLUSH);
            if (z.avail_out == 0) code = Z_DATA_ERROR;
        }
        inflateEnd(&z);
        if (code == Z_DATA_ERROR || code == Z_NEED_DICT || code == Z_MEM_ERROR || code == Z_STREAM_ERROR)
            return damaged("Zlib error: data error");
        ended = code == Z_STREAM_END;
    }
    if (!whole) {
        out.resize(made);
        return true;
    }
    if (made != want || !ended) return damaged("entry ends early");
    if (crc32_z(0L, reinterpret_cast<const Bytef*>(out.data()), out.size()) != entry.crc) return damaged("CRC error");
    return true;
}

}  // namespace rt
