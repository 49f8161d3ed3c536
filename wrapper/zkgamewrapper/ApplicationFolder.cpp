#include "zkgamewrapper/ApplicationFolder.h"

#include <filesystem>

#include "rt/core/Runtime.h"
#include "rt/storage/FileStore.h"
#include "rt/storage/Files.h"

namespace brindlecove::zkgamewrapper {

std::string ApplicationFolder::path() {
    if (auto* runtime = rt::Runtime::currentOrNull(); runtime && !runtime->applicationDir().empty()) {
        return runtime->applicationDir();
    }
    return rt::Runtime::executableFolder();
}

std::optional<std::string> ApplicationFolder::file(const std::string& relativeName) {
    std::string full = rt::FileStore::confine(path(), relativeName);
    if (full.empty()) return std::nullopt;
    return full;
}

std::optional<std::string> ApplicationFolder::read(const std::string& relativeName) {
    auto p = file(relativeName);
    std::string text;
    if (!p || !rt::readFile(*p, text)) return std::nullopt;
    return text;
}

}  // namespace brindlecove::zkgamewrapper
