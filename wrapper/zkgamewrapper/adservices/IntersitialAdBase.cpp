#include "zkgamewrapper/adservices/IntersitialAdBase.h"

#include "rt/core/Error.h"
#include "rt/ext/ExtensionContext.h"
#include "zkgamewrapper/DebugLog.h"

namespace brindlecove::zkgamewrapper::adservices {

IntersitialAdBase::IntersitialAdBase(std::string name) : networkName(std::move(name)) {
    DebugLog::textDebug("Created Ad Provider:" + networkName);
}

void IntersitialAdBase::showAd(const std::string& location) {
    DebugLog::textDebug("Showing ad in location:" + location + " using provider:" + networkName);
}

std::shared_ptr<rt::ExtensionContext> IntersitialAdBase::openNetwork(const std::string& extensionId) {
    return rt::ExtensionContext::create(extensionId, "");
}

std::shared_ptr<rt::ExtensionContext> IntersitialAdBase::requireNetwork(
    const std::string& extensionId) const {
    auto ctx = openNetwork(extensionId);
    if (!ctx)
        throw rt::Error("the " + networkName + " extension is not in this build", rt::errors::kNullReference);
    return ctx;
}

void IntersitialAdBase::callNetwork(const std::shared_ptr<rt::ExtensionContext>& ctx,
                                    const std::string& name) {
    if (!ctx) return;
    try {
        ctx->call(name);
    } catch (const std::exception& e) {
        DebugLog::textDebug(networkName + " " + name + " failed: " + e.what());
    }
}

}  // namespace brindlecove::zkgamewrapper::adservices
