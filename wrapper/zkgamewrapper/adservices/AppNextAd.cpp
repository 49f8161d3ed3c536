/*
 * Opens the pop-up network while the provider is being constructed and passes show requests on to
 * it; nothing here listens for an outcome, so control ends at the network call.
 */
#include "zkgamewrapper/adservices/AppNextAd.h"

#include "rt/ext/ExtensionContext.h"
#include "rt/core/Log.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<AppNextAd> AppNextAd::create() {
    // The constructor raises when the network cannot start, so such a provider never gets as far
    // as registration.
    auto provider = std::make_shared<AppNextAd>();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

AppNextAd::AppNextAd() : IntersitialAdBase("appnext") {
    DebugLog::textDebug("Starting AppNext Instance");
    ctx_ = requireNetwork(kExtensionId);
    ctx_->call("init", {ALSettings::getSetting("apn").value_or("")});
}

void AppNextAd::showAd(const std::string& location) {
    IntersitialAdBase::showAd(location);
    DebugLog::textDebug("Showing AppNext Ad");
    callNetwork(ctx_, "showPopup");
}

}  // namespace brindlecove::zkgamewrapper::adservices
