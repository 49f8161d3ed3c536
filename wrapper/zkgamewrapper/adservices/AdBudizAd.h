// Interstitial adverts of the AdBuddiz network, network name "adbudiz".
#pragma once

#include <memory>

#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace rt {
class StatusEvent;
}

namespace brindlecove::zkgamewrapper::adservices {

/// Network "com.adbuddiz.ane". Calls: "cacheAds", "setAndroidPublisherKey"(key), "showAd".
/// Notices: "didFailToShowAd" (level: the error), "didShowAd".
class AdBudizAd : public IntersitialAdBase {
public:
    static constexpr const char* kExtensionId = "com.adbuddiz.ane";
    /// Sets the provider up and registers it; raises rt::Error when its network cannot start.
    static std::shared_ptr<AdBudizAd> create();
    AdBudizAd();
    void showAd(const std::string& location) override;

private:
    void start();
    void onNotice(rt::StatusEvent& notice);
    std::shared_ptr<rt::ExtensionContext> ctx_;
};

}  // namespace brindlecove::zkgamewrapper::adservices
