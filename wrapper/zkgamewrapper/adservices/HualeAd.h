// Interstitial adverts of Huale, network name "huale".
#pragma once

#include <memory>

#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace brindlecove::zkgamewrapper::adservices {

class HualeAd : public IntersitialAdBase {
public:
    /// Sets the provider up and registers it; raises rt::Error when its network cannot start.
    static std::shared_ptr<HualeAd> create();
    HualeAd();
    void showAd(const std::string& location) override;

private:
    std::shared_ptr<rt::ExtensionContext> ctx_;
};

}  // namespace brindlecove::zkgamewrapper::adservices
