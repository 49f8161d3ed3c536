// Interstitial adverts of Chartboost, network name "chartboost".
#pragma once

#include <memory>

#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace brindlecove::zkgamewrapper::adservices {

class ChartBoostAd : public IntersitialAdBase {
public:
    /// Sets the provider up and registers it; raises rt::Error when its network cannot start.
    static std::shared_ptr<ChartBoostAd> create();
    ChartBoostAd();
    void showAd(const std::string& location) override;

private:
    std::shared_ptr<rt::ExtensionContext> ctx_;
};

}  // namespace brindlecove::zkgamewrapper::adservices
