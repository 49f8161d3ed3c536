// Interstitial adverts of the Heyzap network, network name "heyzap".
#pragma once

#include <memory>

#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace rt {
class StatusEvent;
}

namespace brindlecove::zkgamewrapper::adservices {

/// Network "com.heyzap.ane". Calls: "start"(option flags, 0), "showInterstitial" (no tag).
/// Notices: "adFailed", "fetchFailed" (only logged), "adShown".
class HeyzapAd : public IntersitialAdBase {
public:
    static constexpr const char* kExtensionId = "com.heyzap.ane";
    /// Sets the provider up and registers it; raises rt::Error when its network cannot start.
    static std::shared_ptr<HeyzapAd> create();
    HeyzapAd();
    void showAd(const std::string& location) override;

private:
    void start();
    void onNotice(rt::StatusEvent& notice);
    std::shared_ptr<rt::ExtensionContext> ctx_;
};

}  // namespace brindlecove::zkgamewrapper::adservices
