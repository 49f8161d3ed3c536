#include "zkgamewrapper/ApplicationFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "rt/core/Runtime.h"

namespace brindlecove::zkgamewrapper {

std::string ApplicationFolder::path() {
    if (auto* runtime = rt::Runtime::currentOrNull(); runtime && !runtime->applicationDir().empty()) {
        return runtime->applicationDir();
    }
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

std::optional<std::string> ApplicationFolder::file(const std::string& relativeName) {
    std::filesystem::path rel(relativeName);
    if (relativeName.empty() || rel.is_absolute()) return std::nullopt;
    for (auto& part : rel) {
        if (part == "..") return std::nullopt;
    }
    return (std::filesystem::path(path()) / rel).string();
}

std::optional<std::string> ApplicationFolder::read(const std::string& relativeName) {
    auto p = file(relativeName);
    if (!p) return std::nullopt;
    std::ifstream in(*p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace brindlecove::zkgamewrapper
