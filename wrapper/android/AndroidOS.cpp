/*
 * Passes each text operation to the native extension through one shared helper, which answers a
 * missing context or a thrown standard exception with an undefined value, so neither reaches the
 * caller.
 */
#include "android/AndroidOS.h"

#include "zkgamewrapper/ExtensionHandle.h"

namespace brindlecove::android {

rt::Value AndroidOS::tryCallFunction(const std::string& name, const rt::Args& args) {
    // One handle serves all four operations; it is built at the first call and kept from then on.
    static zkgamewrapper::ExtensionHandle handle(kExtensionId, "OSExtension");
    auto ctx = handle.get();
    if (!ctx) return {};
    try {
        return ctx->call(name, args);
    } catch (const std::exception&) {
        return {};
    }
}

void AndroidOS::launchViewIntent(const std::string& url) { tryCallFunction("launchViewIntent", {url}); }
void AndroidOS::logDebug(const std::string& message) { tryCallFunction("logDebug", {message}); }
void AndroidOS::logError(const std::string& message) { tryCallFunction("logError", {message}); }
void AndroidOS::makeToast(const std::string& message) { tryCallFunction("makeToast", {message}); }

}  // namespace brindlecove::android
