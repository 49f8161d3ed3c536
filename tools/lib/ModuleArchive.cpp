// libzip packing with fixed member times and stored (not re-compressed) pictures.
#include "ModuleArchive.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

namespace contenttools {

namespace {

// 2020-01-01 00:00 UTC: any fixed time does; zip stores it at two-second precision.
constexpr time_t kFixedTime = 1577836800;

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("pack file missing: " + path.string());
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Discards rather than closes: an exception during packing drops the pending members without
// writing an archive, and a handle opened for reading is simply freed.
struct ZipCloser {
    void operator()(zip_t* z) const {
        if (z) zip_discard(z);
    }
};

void addMember(zip_t* z, const std::string& name, const std::vector<uint8_t>& bytes, bool compress) {
    // libzip reads the buffer at close time, so it gets a copy it frees itself.
    void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!copy) throw std::runtime_error("out of memory");
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    // The final 1 hands the buffer to the source, which then frees it. Until this call succeeds
    // the copy is still ours, and until the member is added the source is ours, hence the
    // different clean-up in the two failure branches.
    zip_source_t* src = zip_source_buffer(z, copy, bytes.size(), 1);
    if (!src) {
        std::free(copy);
        throw std::runtime_error(std::string("zip source: ") + zip_strerror(z));
    }
    const zip_int64_t index = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(src);
        throw std::runtime_error(std::string("zip add ") + name + ": " + zip_strerror(z));
    }
    zip_set_file_compression(z, static_cast<zip_uint64_t>(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                             compress ? 9 : 0);
    zip_file_set_mtime(z, static_cast<zip_uint64_t>(index), kFixedTime, 0);
}

// Compares exactly, dot included, so ".PNG" is deflated; that changes the packing, not the content
// read back.
bool alreadyCompressed(const std::string& ext) { return ext == ".png" || ext == ".jpg" || ext == ".jpeg"; }

}  // namespace

// Builds the archive in a ".tmp" file beside the target and renames it last, so a failure on the
// way leaves an existing module at `outPath` as it was.
void ModuleArchive::write(const PackManifest& manifest, const std::string& baseDir,
                          const std::string& outPath) {
    namespace fs = std::filesystem;
    const fs::path out(outPath);
    if (out.has_parent_path()) fs::create_directories(out.parent_path());
    const fs::path tmp = out.string() + ".tmp";
    fs::remove(tmp);
    int err = 0;
    std::unique_ptr<zip_t, ZipCloser> z(zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err));
    if (!z) throw std::runtime_error("cannot create " + tmp.string());

    PackManifest written = manifest;
    std::map<std::string, std::string> memberOf;  // source file -> archive member
    std::vector<std::pair<std::string, fs::path>> members;
    // Numbers follow the first appearance of each source path: entries a.png, b.wav, a.png become
    // files/0000.png, files/0001.wav and files/0000.png again. Paths are compared as text, so two
    // spellings of one file are stored twice.
    for (PackEntry& e : written.entries) {
        auto it = memberOf.find(e.file);
        if (it == memberOf.end()) {
            char number[16];
            std::snprintf(number, sizeof number, "%04zu", members.size());
            const std::string member = "files/" + std::string(number) + fs::path(e.file).extension().string();
            it = memberOf.emplace(e.file, member).first;
            members.emplace_back(member, fs::path(baseDir) / e.file);
        }
        e.file = it->second;
    }
    // Has to follow the loop, which replaces the source paths in the entries with member names.
    const std::string json = written.toJson().dump(1);
    addMember(z.get(), "manifest.json", std::vector<uint8_t>(json.begin(), json.end()), true);
    for (const auto& [member, path] : members)
        addMember(z.get(), member, readFile(path), !alreadyCompressed(path.extension().string()));
    // The sources are read and the archive is written here, so disk errors surface at this point.
    // A failed close leaves the handle valid for the message and the discard; a successful one
    // frees it, so the pointer must be released or it would be freed twice.
    if (zip_close(z.get()) != 0)
        throw std::runtime_error(std::string("cannot write module: ") + zip_strerror(z.get()));
    z.release();
    fs::rename(tmp, out);
}

std::vector<uint8_t> ModuleArchive::readMember(const std::string& modulePath, const std::string& member) {
    int err = 0;
    std::unique_ptr<zip_t, ZipCloser> z(zip_open(modulePath.c_str(), ZIP_RDONLY, &err));
    if (!z) throw std::runtime_error("not a readable module: " + modulePath);
    zip_stat_t st;
    if (zip_stat(z.get(), member.c_str(), 0, &st) != 0)
        throw std::runtime_error("module " + modulePath + " has no member " + member);
    zip_file_t* f = zip_fopen(z.get(), member.c_str(), 0);
    if (!f) throw std::runtime_error("cannot open member " + member);
    std::vector<uint8_t> bytes(st.size);
    const zip_int64_t got = zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    // Catches both a short read and the -1 of a failed one. An empty member passes, as 0 equals 0.
    if (got != static_cast<zip_int64_t>(st.size))
        throw std::runtime_error("member " + member + " is truncated");
    return bytes;
}

PackManifest ModuleArchive::readManifest(const std::string& modulePath) {
    const std::vector<uint8_t> bytes = readMember(modulePath, "manifest.json");
    // Parsing without exceptions gives a discarded value on bad input, so the error can name the
    // module.
    const nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded()) throw std::runtime_error("module " + modulePath + ": manifest is not JSON");
    return PackManifest::fromJson(j);
}

}  // namespace contenttools
