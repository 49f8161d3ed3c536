// Interstitial adverts of the AdMob network, network name "admob".
#pragma once

#include <memory>

#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace rt {
class StatusEvent;
}

namespace brindlecove::zkgamewrapper::adservices {

/// Network "com.admob.ane". Calls: "isSupported" → Boolean, "getVersion" → text, "init"(unit),
/// "loadInterstitial"(unit, true: present once loaded). Notices: "failedToReceiveAd" (level: the
/// reason), "receivedAd", "screenPresented", "screenDismissed", "leaveApplication".
/// Registered even without support, so it can still be picked; its loads then go nowhere, and
/// without the extension at all every request goes on to another network at once.
class AdMobAd : public IntersitialAdBase {
public:
    static constexpr const char* kExtensionId = "com.admob.ane";
    static std::shared_ptr<AdMobAd> create();
    AdMobAd();
    void showAd(const std::string& location) override;

private:
    void start();
    void onNotice(rt::StatusEvent& notice);
    std::shared_ptr<rt::ExtensionContext> ctx_;
};

}  // namespace brindlecove::zkgamewrapper::adservices
