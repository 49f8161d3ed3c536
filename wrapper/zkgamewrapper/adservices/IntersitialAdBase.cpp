/*
 * Connects a provider to its network and to the ad manager. Calls go out through an extension
 * context, and the two call helpers turn exceptions into log lines; outcomes go to
 * IntersitialAdManager. Failed and shown reports carry the provider itself, because the manager
 * acts only on the one it is waiting on.
 */
#include "zkgamewrapper/adservices/IntersitialAdBase.h"

#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/ext/ExtensionContext.h"
#include "rt/json/Json.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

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

rt::Value IntersitialAdBase::callNetwork(const std::shared_ptr<rt::ExtensionContext>& ctx, const std::string& name,
                                         const rt::Args& args) {
    // Undefined has three causes the caller can't tell apart: no context, a call that threw, or a
    // network that answered undefined. Where that matters, callNetworkOk is the one to use.
    if (!ctx) return {};
    try {
        return ctx->call(name, args);
    } catch (const std::exception& e) {
        DebugLog::textDebug(networkName + " " + name + " failed: " + rt::summarizeText(e.what()));
        return {};
    }
}

bool IntersitialAdBase::callNetworkOk(const std::shared_ptr<rt::ExtensionContext>& ctx, const std::string& name,
                                      const rt::Args& args) {
    if (!ctx) return false;
    try {
        // The result is dropped: true means only that the call did not throw, so a network that
        // answers false still counts as reached.
        ctx->call(name, args);
        return true;
    } catch (const std::exception& e) {
        DebugLog::textDebug(networkName + " " + name + " failed: " + rt::summarizeText(e.what()));
        return false;
    }
}

// May start the next provider's showAd before it returns, so a provider should finish its own
// bookkeeping first.
void IntersitialAdBase::failed() { IntersitialAdManager::showBackupAd(*this); }

void IntersitialAdBase::shown() { IntersitialAdManager::adShown(*this); }

void IntersitialAdBase::tellGame(const std::string& message) { IntersitialAdManager::notifyGame(message); }

rt::Value IntersitialAdBase::noticeValues(const std::string& code, const std::string& level) const {
    // Valid JSON is not enough: a level of "5" parses but is no object, so it is logged and gives
    // undefined.
    auto values = rt::parseJson(level);
    if (values.isObject()) return values;
    DebugLog::textDebug(networkName + " notice " + code + " is unreadable: " + rt::summarizeText(level));
    return {};
}

}  // namespace brindlecove::zkgamewrapper::adservices
