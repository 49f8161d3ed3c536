// Interstitial adverts of Heyzap, network name "heyzap".
#pragma once

#include <memory>

#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace brindlecove::zkgamewrapper::adservices {

class HeyzapAd : public IntersitialAdBase {
public:
    /// Sets the provider up and registers it; raises rt::Error when its network cannot start.
    static std::shared_ptr<HeyzapAd> create();
    HeyzapAd();
    void showAd(const std::string& location) override;

private:
    std::shared_ptr<rt::ExtensionContext> ctx_;
};

}  // namespace brindlecove::zkgamewrapper::adservices
