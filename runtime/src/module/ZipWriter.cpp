// Zip writing on libzip into a memory source.
#include "rt/module/ZipWriter.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>

#include "rt/core/Log.h"

namespace rt {

// Adding a name again replaces its bytes but keeps its first position, so entries_ holds each name
// once and the archive follows the order of first adds.
void ZipWriter::add(std::string name, std::string bytes) {
    for (auto& e : entries_)
        if (e.first == name) {
            e.second = std::move(bytes);
            return;
        }
    entries_.emplace_back(std::move(name), std::move(bytes));
}

// Gives the whole archive as bytes, or an empty string when a step fails. A writer without entries
// also gives an empty string, since libzip writes no archive that has no files.
std::string ZipWriter::finish() const {
    constexpr time_t kFixedTime = 315532800;  // 1980-01-01, the earliest time a zip can hold
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    if (!out) {
        logError("zip", std::string("cannot make an archive: ") + zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return {};
    }
    // zip_close and zip_discard give up the archive's reference to the source; this second one
    // keeps the written bytes readable after the close.
    zip_source_keep(out);
    zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &zerr);
    zip_error_fini(&zerr);
    if (!za) {
        logError("zip", "cannot make an archive");
        zip_source_free(out);
        return {};
    }
    bool ok = true;
    for (const auto& [name, bytes] : entries_) {
        // libzip takes no buffer for an empty entry (and would never free one), so none is made.
        void* copy = bytes.empty() ? nullptr : std::malloc(bytes.size());
        if (!bytes.empty() && !copy) {
            ok = false;
            break;
        }
        if (copy) std::memcpy(copy, bytes.data(), bytes.size());
        // libzip reads the data as late as zip_close, so it gets a heap copy and, with the last
        // argument 1, the duty to free it. Until the source exists the copy is still ours to free.
        zip_source_t* s = zip_source_buffer(za, copy, bytes.size(), copy ? 1 : 0);
        if (!s) {
            std::free(copy);
            ok = false;
            break;
        }
        zip_int64_t idx = zip_file_add(za, name.c_str(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        // A source that could not be added stays with the caller; after a successful add the
        // archive owns it.
        if (idx < 0) {
            zip_source_free(s);
            ok = false;
            break;
        }
        zip_file_set_mtime(za, static_cast<zip_uint64_t>(idx), kFixedTime, 0);
    }
    if (!ok || zip_close(za) != 0) {
        logError("zip", std::string("cannot write the archive: ") + zip_strerror(za));
        zip_discard(za);
        zip_source_free(out);
        return {};
    }
    std::string result;
    if (zip_source_open(out) == 0) {
        zip_source_seek(out, 0, SEEK_END);
        zip_int64_t size = zip_source_tell(out);
        zip_source_seek(out, 0, SEEK_SET);
        if (size > 0) {
            result.resize(static_cast<size_t>(size));
            zip_int64_t n = zip_source_read(out, result.data(), static_cast<zip_uint64_t>(size));
            // A short read gives an empty result rather than a truncated archive.
            if (n != size) result.clear();
        }
        zip_source_close(out);
    }
    zip_source_free(out);
    return result;
}

}  // namespace rt
