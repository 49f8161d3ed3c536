#include "calvex/wrappertools/WrapperTools.h"

#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "zkgamewrapper/ExtensionHandle.h"

namespace calvex::wrappertools {

namespace {

brindlecove::zkgamewrapper::ExtensionHandle& tools() {
    static brindlecove::zkgamewrapper::ExtensionHandle handle("com.calvex.wrappertools", "WrapperTools");
    return handle;
}

void nativeLog(const char* function, rt::LogLevel level, const std::string& tag, const std::string& message) {
    auto ctx = tools().get();
    if (!ctx) {
        rt::log(level, tag, message);
        return;
    }
    try {
        ctx->call(function, {tag, message});
    } catch (const std::exception&) {
        // A failing native log is ignored, as the bridge promises.
    }
}

}  // namespace

void WrapperTools::logDebug(const std::string& tag, const std::string& message) {
    nativeLog("logDebug", rt::LogLevel::Info, tag, message);
}

void WrapperTools::logError(const std::string& tag, const std::string& message) {
    nativeLog("logError", rt::LogLevel::Error, tag, message);
}

void WrapperTools::launchNabiStore(const std::string& appId) {
    auto ctx = tools().get();
    if (!ctx) return;
    try {
        ctx->call("launchNabiStore", {appId});
    } catch (const std::exception&) {
        // The store not opening leaves the wrapper as it was.
    }
}

std::vector<std::string> WrapperTools::getInstalledPackageIDs() {
    auto ctx = tools().get();
    if (!ctx) throw rt::Error("the tool extension is not available");
    rt::Value answer = ctx->call("getInstalledPackageIDs");
    if (!answer.isList()) throw rt::Error("the installed packages are not a list");
    std::vector<std::string> ids;
    for (const auto& id : *answer.asList()) ids.push_back(id.toString());
    return ids;
}

}  // namespace calvex::wrappertools
