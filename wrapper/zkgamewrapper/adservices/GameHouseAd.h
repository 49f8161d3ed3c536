// Interstitial adverts of the GameHouse network, network name "gamehouse".
#pragma once

#include <memory>

#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace rt {
class StatusEvent;
}

namespace brindlecove::zkgamewrapper::adservices {

/// Network "com.gamehouse.ane". Calls: "isSupported" → Boolean, "create"(id),
/// "requestInterstitials", "present"("interstitial") → a result text, "Presented" when shown.
/// Notices "adReceived", "adFailed", "adOpened", "adClosed", "adLeftApplication" are only logged.
/// Registered only where the network reports support.
class GameHouseAd : public IntersitialAdBase {
public:
    static constexpr const char* kExtensionId = "com.gamehouse.ane";
    static std::shared_ptr<GameHouseAd> create();
    GameHouseAd();
    void showAd(const std::string& location) override;

private:
    void start();
    void onNotice(rt::StatusEvent& notice);
    std::shared_ptr<rt::ExtensionContext> ctx_;
    bool supported_ = false;
};

}  // namespace brindlecove::zkgamewrapper::adservices
