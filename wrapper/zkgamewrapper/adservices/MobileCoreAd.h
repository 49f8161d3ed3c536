// The MobileCore offer wall as interstitial, and its sticky advert at the game's end; network name
// "mobilecore".
#pragma once

#include <memory>

#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace rt {
class StatusEvent;
}

namespace brindlecove::zkgamewrapper::adservices {

/// Network "com.mobilecore.ane". Calls: "init"(developer hash, log level "DEBUG", ad units "ALL"),
/// "showOfferWall", "showStickee", "isStickeeShowing" → Boolean, "hideStickee". Notices: code the
/// status type, level its level text ("OFFERWALL_SHOW_ERROR" asks for another network).
/// The developer hash is the publisher's setting `kHashSetting`, never logged.
class MobileCoreAd : public IntersitialAdBase {
public:
    static constexpr const char* kExtensionId = "com.mobilecore.ane";
    static constexpr const char* kHashSetting = "mobileCoreHash";
    /// Sets the provider up and registers it; raises rt::Error when its network cannot start.
    static std::shared_ptr<MobileCoreAd> create();
    MobileCoreAd();
    void showAd(const std::string& location) override;
    void receiveGameState(const std::string& state) override;

private:
    void start();
    void onNotice(rt::StatusEvent& notice);
    std::shared_ptr<rt::ExtensionContext> ctx_;
};

}  // namespace brindlecove::zkgamewrapper::adservices
