// The one rule for which addresses a load may reach.
#include "rt/storage/Address.h"

#include <cctype>
#include <filesystem>

#include "rt/core/Error.h"
#include "rt/core/Runtime.h"
#include "rt/core/UrlEncoding.h"
#include "rt/storage/FileStore.h"

namespace fs = std::filesystem;

namespace rt {
namespace {

// Turns an address or name into a kind plus a full path, or a refusal with its reason.
// resolveAddress sorts by scheme, resolveName takes plain names, and locateFile works backwards
// from a path on disk. Local results all pass through inFolder, which relies on
// FileStore::confine, so a new local scheme should end there too. Text from an address is decoded
// once, before confinement, so an encoded ".." is judged as "..".
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// A malformed escape is kept as written: it names a file, it does not end the load.
std::string decoded(std::string_view text) {
    try {
        return decodeURIComponent(text);
    } catch (const Error&) {
        return std::string(text);
    }
}

// The path part of a local address, without query or fragment, decoded.
std::string pathPart(std::string_view rest) { return decoded(rest.substr(0, rest.find_first_of("?#"))); }

Address refused(std::string reason) { return Address{Address::Kind::Refused, {}, std::move(reason)}; }

Address inFolder(Address::Kind kind, const std::string& folder, const std::string& name) {
    // These checks give clearer reasons than confine, which only answers with an empty string.
    if (name.empty()) return refused("no file named");
    if (fs::path(name).is_absolute()) return refused("an absolute name where a relative one belongs");
    std::string full = FileStore::confine(folder, name);
    if (full.empty()) return refused("the name leaves its folder");
    return Address{kind, std::move(full), {}};
}

std::string_view afterScheme(std::string_view url, size_t schemeLength) {
    url.remove_prefix(schemeLength);
    while (url.starts_with("/")) url.remove_prefix(1);
    return url;
}

// "file://[localhost]/absolute/path", accepted inside the application or the storage folder.
Address fileAddress(std::string_view url, const Runtime& rt) {
    // Skips the 5 characters of "file:".
    std::string_view rest = url.substr(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        if (rest.starts_with("localhost")) rest.remove_prefix(9);
        // Whatever follows "//" or "//localhost" must begin with a slash, so "//localhostx/a" is
        // taken as another host.
        if (rest.empty() || rest.front() != '/') return refused("a file address of another host");
    }
    // Decoded first and normalised second, so an escaped ".." is folded away before the folder
    // comparison.
    fs::path file = fs::path(pathPart(rest)).lexically_normal();
    if (!file.is_absolute()) return refused("a file address without a path");
    for (auto [kind, folder] : {std::pair{Address::Kind::AppFile, rt.applicationDir()},
                                std::pair{Address::Kind::StorageFile, rt.storageDir()}}) {
        if (folder.empty()) continue;
        fs::path rel = file.lexically_relative(fs::path(folder).lexically_normal());
        // Empty means the two paths share no root, and a leading ".." means the file lies outside
        // this folder.
        if (rel.empty() || *rel.begin() == "..") continue;
        // The comparison above is of text only; inFolder checks again with links resolved.
        return inFolder(kind, folder, rel.string());
    }
    return refused("outside the application folders");
}

}  // namespace

Address resolveName(Address::Kind folder, std::string_view name) {
    auto& rt = Runtime::current();
    auto colon = name.find(':');
    if (colon != std::string_view::npos && name.find('/') > colon)
        return refused("an address of another scheme where a name belongs");
    if (folder == Address::Kind::AppFile) return inFolder(folder, rt.applicationDir(), pathPart(name));
    if (folder == Address::Kind::StorageFile) return inFolder(folder, rt.storageDir(), pathPart(name));
    return refused("not a folder of files");
}

Address resolveInFolder(Address::Kind kind, const std::string& folder, std::string_view name) {
    if (kind != Address::Kind::AppFile && kind != Address::Kind::StorageFile)
        return refused("not a folder of files");
    // The name is used as it stands: "%20" is not decoded and "#" or "?" cuts nothing off, unlike
    // in resolveName.
    return inFolder(kind, folder, std::string(name));
}

Address locateFile(const std::string& path) {
    auto& rt = Runtime::current();
    std::error_code ec;
    // Links are resolved so that a file is placed where it really lies; if that fails, the path is
    // only tidied as text.
    fs::path real = fs::weakly_canonical(path, ec);
    if (ec) real = fs::path(path).lexically_normal();
    // Storage is tried first. With the application in /app and storage in /app/data, a file in
    // /app/data counts as stored, and codeMayRunFrom refuses it.
    for (auto [kind, folder] : {std::pair{Address::Kind::StorageFile, rt.storageDir()},
                                std::pair{Address::Kind::AppFile, rt.applicationDir()}}) {
        if (folder.empty()) continue;
        fs::path root = fs::weakly_canonical(folder, ec);
        if (ec) root = fs::path(folder).lexically_normal();
        fs::path rel = real.lexically_relative(root);
        if (rel.empty() || *rel.begin() == ".." || rel.is_absolute()) continue;
        return inFolder(kind, folder, rel.string());
    }
    return refused("outside the application folders");
}

bool codeMayRunFrom(const std::string& path, std::string* why) {
    // why is written only on refusal and must not be null.
    Address where = locateFile(path);
    if (where.kind == Address::Kind::AppFile) return true;
    *why = where.kind == Address::Kind::StorageFile ? "code is never loaded from the storage folder"
                                                    : "code is only loaded from the application folder";
    return false;
}

Address resolveAddress(std::string_view url) {
    auto& rt = Runtime::current();
    // Remote addresses carry no path; the caller keeps the URL.
    if (startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"))
        return Address{Address::Kind::Remote, {}, {}};
    // 12 and 4 are the lengths of the two prefixes, which are matched in lower case only. "APP:/x"
    // falls through to resolveName and is refused there for its colon.
    if (url.starts_with("app-storage:"))
        return inFolder(Address::Kind::StorageFile, rt.storageDir(), pathPart(afterScheme(url, 12)));
    if (url.starts_with("app:"))
        return inFolder(Address::Kind::AppFile, rt.applicationDir(), pathPart(afterScheme(url, 4)));
    if (startsWithNoCase(url, "file:")) return fileAddress(url, rt);
    return resolveName(Address::Kind::AppFile, url);
}

}  // namespace rt
