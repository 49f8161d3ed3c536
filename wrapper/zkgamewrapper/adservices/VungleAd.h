// Interstitial adverts of Vungle, network name "vungle".
#pragma once

#include <memory>

#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace brindlecove::zkgamewrapper::adservices {

class VungleAd : public IntersitialAdBase {
public:
    /// Sets the provider up and registers it; raises rt::Error when its network cannot start.
    static std::shared_ptr<VungleAd> create();
    VungleAd();
    void showAd(const std::string& location) override;

private:
    std::shared_ptr<rt::ExtensionContext> ctx_;
};

}  // namespace brindlecove::zkgamewrapper::adservices
