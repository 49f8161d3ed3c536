/*
 * Hands the rest of a nookdetails link to a shared extension context, and other links to
 * openBySystem.
 */
#include "zkgamewrapper/urlHandlers/NookURLHandler.h"

#include "rt/core/Log.h"
#include "zkgamewrapper/ExtensionHandle.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

namespace {

// The Nook tablet's shop extension; absent everywhere but on that tablet.
ExtensionHandle& nookShop() {
    static ExtensionHandle handle("com.nook.shop", "NookShop");
    return handle;
}

}  // namespace

void NookURLHandler::handleURL(const SimpleURL& url) {
    sendLinkStat(url);
    if (url.protocol == "nookdetails") {
        auto ctx = nookShop().get();
        // Without the extension the link ends here; it does not fall through to openBySystem.
        if (!ctx) return;
        try {
            ctx->call("showDetails", {url.rest});
        } catch (const std::exception& e) {
            // A failed call is logged and goes no further up.
            rt::logWarning("links", std::string("the Nook shop did not open: ") + e.what());
        }
        return;
    }
    openBySystem(url);
}

}  // namespace brindlecove::zkgamewrapper::urlHandlers
