// The application's own folder (descriptor, direct links, modules) and files inside it.
#pragma once

#include <optional>
#include <string>

namespace brindlecove::zkgamewrapper {

class ApplicationFolder {
public:
    ApplicationFolder() = delete;
    /// The runtime's application folder, or the executable's folder when the runtime names none.
    static std::string path();
    /// A file of the folder by relative name; nothing for a name that would leave the folder.
    static std::optional<std::string> file(const std::string& relativeName);
    /// The whole file, or nothing when it cannot be read or leaves the folder.
    static std::optional<std::string> read(const std::string& relativeName);
};

}  // namespace brindlecove::zkgamewrapper
