// Zip reading on libzip, from a buffer that the reader keeps for the archive's lifetime.
#include "rt/module/ZipReader.h"

#include <zip.h>

namespace rt {

struct ZipReader::Impl {
    std::string bytes;
    zip_t* archive = nullptr;
    ~Impl() {
        if (archive) zip_discard(archive);
    }
};

namespace {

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
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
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

}  // namespace rt
