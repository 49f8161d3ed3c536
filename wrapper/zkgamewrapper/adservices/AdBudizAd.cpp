#include "zkgamewrapper/adservices/AdBudizAd.h"

#include "rt/ext/ExtensionContext.h"
#include "rt/core/Log.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<AdBudizAd> AdBudizAd::create() {
    auto provider = std::make_shared<AdBudizAd>();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

AdBudizAd::AdBudizAd() : IntersitialAdBase("adbudiz") {
    ctx_ = requireNetwork("com.adbuddiz.ane");
    ctx_->call("cacheAds");
    auto key = "air." + ALSettings::applicationId();
    ctx_->call("setAndroidPublisherKey", {key});
    DebugLog::textDebug("Creating Adbuddiz Manager with key:" + rt::maskSecret(key));
}

void AdBudizAd::showAd(const std::string& location) {
    IntersitialAdBase::showAd(location);
    DebugLog::textDebug("Showing Adbuddiz Ad");
    callNetwork(ctx_, "showAd");
}

}  // namespace brindlecove::zkgamewrapper::adservices
