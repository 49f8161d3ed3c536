// Interstitial adverts of GameHouse, network name "gamehouse".
#pragma once

#include <memory>

#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace brindlecove::zkgamewrapper::adservices {

class GameHouseAd : public IntersitialAdBase {
public:
    /// Sets the provider up and registers it; raises rt::Error when its network cannot start.
    static std::shared_ptr<GameHouseAd> create();
    GameHouseAd();
    void showAd(const std::string& location) override;

private:
    std::shared_ptr<rt::ExtensionContext> ctx_;
    bool supported_ = false;
};

}  // namespace brindlecove::zkgamewrapper::adservices
