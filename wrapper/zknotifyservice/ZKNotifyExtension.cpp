/*
 * Creation opens and initialises the extension context, and checkPollService then sends its
 * request through the same static handle. A missing extension is only logged at creation, but
 * raises an error when polling.
 */
#include "zknotifyservice/ZKNotifyExtension.h"

#include <cctype>

#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "zkgamewrapper/ExtensionHandle.h"

namespace brindlecove::zknotifyservice {

namespace {

zkgamewrapper::ExtensionHandle& poll() {
    static zkgamewrapper::ExtensionHandle handle("com.brindlecove.zknotifyservice", "ZKNotifyExtension",
                                                 true);
    return handle;
}

}  // namespace

ZKNotifyExtension::ZKNotifyExtension() {
    // Must be read before get(), which may open the context and hide that initExtension is still
    // due.
    bool wasOpen = poll().opened();
    auto ctx = poll().get();
    if (!ctx) {
        rt::logDebug("ZKNotifyExtension", "Failed to create extension context.");
    } else if (!wasOpen) {
        ctx->call("initExtension");
    }
}

void ZKNotifyExtension::checkPollService(const std::string& channel, const std::string& context) {
    // The unsigned type matters: isalnum is undefined for negative char values.
    for (unsigned char c : channel) {
        if (!std::isalnum(c) && c != '_') {
            throw rt::Error("Channel must be alphanumeric, no spaces, periods, symbols, etc.");
        }
    }
    auto ctx = poll().get();
    if (!ctx) throw rt::Error("the poll-notification extension is not available", rt::errors::kNullReference);
    ctx->call("checkPollService", {channel, context});
}

}  // namespace brindlecove::zknotifyservice
