// Interstitial adverts of the Chartboost network, network name "chartboost".
#pragma once

#include <memory>

#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace rt {
class StatusEvent;
}

namespace brindlecove::zkgamewrapper::adservices {

/// Network "com.chartboost.ane". Calls: "init"(app id, app signature), "showInterstitial" (no
/// location). Notices: "didShowInterstitial", "didFailToLoadInterstitial" (level: the location).
class ChartBoostAd : public IntersitialAdBase {
public:
    static constexpr const char* kExtensionId = "com.chartboost.ane";
    /// Sets the provider up and registers it; raises rt::Error when its network cannot start.
    static std::shared_ptr<ChartBoostAd> create();
    ChartBoostAd();
    void showAd(const std::string& location) override;

private:
    void start();
    void onNotice(rt::StatusEvent& notice);
    std::shared_ptr<rt::ExtensionContext> ctx_;
};

}  // namespace brindlecove::zkgamewrapper::adservices
