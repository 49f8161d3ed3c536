#include "zkgamewrapper/ApplicationFolder.h"

#include <filesystem>

#include "rt/core/Runtime.h"
#include "rt/storage/Address.h"
#include "rt/storage/Files.h"

namespace brindlecove::zkgamewrapper {

std::string ApplicationFolder::path() {
    if (auto* runtime = rt::Runtime::currentOrNull(); runtime && !runtime->applicationDir().empty()) {
        return runtime->applicationDir();
    }
    return rt::Runtime::executableFolder();
}

std::optional<std::string> ApplicationFolder::file(const std::string& relativeName) {
    rt::Address where = rt::resolveInFolder(rt::Address::Kind::AppFile, path(), relativeName);
    if (where.refused()) return std::nullopt;
    return where.path;
}

std::optional<std::string> ApplicationFolder::read(const std::string& relativeName) {
    auto p = file(relativeName);
    std::string text;
    if (!p || !rt::readFile(*p, text)) return std::nullopt;
    return text;
}

}  // namespace brindlecove::zkgamewrapper
