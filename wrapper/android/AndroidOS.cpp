#include "android/AndroidOS.h"

#include "rt/core/Value.h"
#include "zkgamewrapper/ExtensionHandle.h"

namespace brindlecove::android {

namespace {

zkgamewrapper::ExtensionHandle& os() {
    static zkgamewrapper::ExtensionHandle handle("com.brindlecove.android", "OSExtension");
    return handle;
}

// The native answer, or absent without the extension or when the call fails.
rt::Value tryCallFunction(const std::string& name, const std::string& argument) {
    auto ctx = os().get();
    if (!ctx) return rt::Value();
    try {
        return ctx->call(name, {argument});
    } catch (const std::exception&) {
        return rt::Value();
    }
}

}  // namespace

void AndroidOS::launchViewIntent(const std::string& url) { tryCallFunction("launchViewIntent", url); }
void AndroidOS::logDebug(const std::string& message) { tryCallFunction("logDebug", message); }
void AndroidOS::logError(const std::string& message) { tryCallFunction("logError", message); }
void AndroidOS::makeToast(const std::string& message) { tryCallFunction("makeToast", message); }

}  // namespace brindlecove::android
