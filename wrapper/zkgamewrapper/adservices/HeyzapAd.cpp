/*
 * Passes interstitial requests to the network and reports its "adShown" and "adFailed" notices to
 * the base class. start() opens the network and hooks onNotice() to it before create() registers
 * the provider, so one whose network cannot start is not registered.
 */
#include "zkgamewrapper/adservices/HeyzapAd.h"

#include "rt/core/Listen.h"
#include "rt/core/StatusEvent.h"
#include "rt/ext/ExtensionContext.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<HeyzapAd> HeyzapAd::create() {
    auto provider = std::make_shared<HeyzapAd>();
    provider->start();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

HeyzapAd::HeyzapAd() : IntersitialAdBase("heyzap") {}

void HeyzapAd::start() {
    DebugLog::textDebug("Starting Heyzap Instance");
    ctx_ = requireNetwork(kExtensionId);
    ctx_->call("start", {0});
    DebugLog::textDebug("Setting up Heyzap Events");
    rt::listen(*ctx_, rt::StatusEvent::STATUS, this, &HeyzapAd::onNotice);
}

void HeyzapAd::onNotice(rt::StatusEvent& notice) {
    if (notice.code == "adFailed") {
        DebugLog::textDebug("Heyzap Ad Failed");
        failed();
    } else if (notice.code == "fetchFailed") {
        DebugLog::textDebug("Heyzap Fetch Failed");
    } else if (notice.code == "adShown") {
        shown();
    }
}

void HeyzapAd::showAd(const std::string& location) {
    IntersitialAdBase::showAd(location);
    // A failed call is answered here; after a successful one the outcome is left to the notices.
    if (!callNetworkOk(ctx_, "showInterstitial")) failed();
}

}  // namespace brindlecove::zkgamewrapper::adservices
