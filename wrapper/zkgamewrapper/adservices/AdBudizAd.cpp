/*
 * Connects one interstitial network to the shared advert manager. Creation opens the extension,
 * subscribes to its notices, prepares it and only then registers the provider. A request leaves
 * through showAd, and its outcome comes back as a notice that becomes shown() or failed().
 */
#include "zkgamewrapper/adservices/AdBudizAd.h"

#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/StatusEvent.h"
#include "rt/ext/ExtensionContext.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<AdBudizAd> AdBudizAd::create() {
    auto provider = std::make_shared<AdBudizAd>();
    // start() may throw; registering after it keeps a provider without a network out of the
    // manager.
    provider->start();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

AdBudizAd::AdBudizAd() : IntersitialAdBase("adbudiz") {}

void AdBudizAd::start() {
    ctx_ = requireNetwork(kExtensionId);
    // Listening comes before the first call, so a notice raised during the set-up is not missed.
    rt::listen(*ctx_, rt::StatusEvent::STATUS, this, &AdBudizAd::onNotice);
    ctx_->call("cacheAds");
    // The Android package name; the value of `adb` only switches the network on.
    auto key = "air." + ALSettings::applicationId();
    ctx_->call("setAndroidPublisherKey", {key});
    DebugLog::textDebug("Creating Adbuddiz Manager with key:" + rt::maskSecret(key));
}

void AdBudizAd::onNotice(rt::StatusEvent& notice) {
    if (notice.code == "didFailToShowAd") {
        DebugLog::textDebug("Adbuddiz Failed:" + rt::summarizeText(notice.level));
        failed();
    } else if (notice.code == "didShowAd") {
        shown();
    }
}

void AdBudizAd::showAd(const std::string& location) {
    IntersitialAdBase::showAd(location);
    DebugLog::textDebug("Showing Adbuddiz Ad");
    // A call that did not go through is reported as a failure at once, without waiting for a
    // notice.
    if (!callNetworkOk(ctx_, "showAd")) failed();
}

}  // namespace brindlecove::zkgamewrapper::adservices
