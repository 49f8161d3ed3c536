// Bridge to the wrapper's tool extension: the native log (the rest of the bridge comes with its users).
#pragma once

#include <string>
#include <vector>

namespace calvex::wrappertools {

class WrapperTools {
public:
    WrapperTools() = delete;
    /// The native log. Without the tool extension (the desktop) the runtime's log stands in for it,
    /// so the desktop build still has a native log to read.
    static void logDebug(const std::string& tag, const std::string& message);
    static void logError(const std::string& tag, const std::string& message);
    /// Shows a package in the Nabi store; nothing without the extension, a failure is ignored.
    static void launchNabiStore(const std::string& appId);
    /// Ids of the device's installed packages; raises rt::Error without the tool extension or when
    /// its answer is not a list.
    static std::vector<std::string> getInstalledPackageIDs();
};

}  // namespace calvex::wrappertools
