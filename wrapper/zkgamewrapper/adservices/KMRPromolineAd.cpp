/*
 * Registers an interstitial provider under the network name "promoline" and leaves the showing of
 * adverts to the base class. Constructing the object also raises the manager's static promoline
 * flag, so the flag is already set when `create` adds the provider.
 */
#include "zkgamewrapper/adservices/KMRPromolineAd.h"

#include "rt/ext/ExtensionContext.h"
#include "rt/core/Log.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<KMRPromolineAd> KMRPromolineAd::create() {
    auto provider = std::make_shared<KMRPromolineAd>();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

KMRPromolineAd::KMRPromolineAd() : IntersitialAdBase("promoline") {
    DebugLog::textDebug("Promoline System Active");
    IntersitialAdManager::usePromoline = true;
}

void KMRPromolineAd::showAd(const std::string& location) { IntersitialAdBase::showAd(location); }

}  // namespace brindlecove::zkgamewrapper::adservices
