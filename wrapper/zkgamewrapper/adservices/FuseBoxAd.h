// Interstitial adverts of the Fuse network, network name "fusebox": the one provider that asks
// whether an advert is available before it shows one.
#pragma once

#include <memory>

#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace rt {
class StatusEvent;
}

namespace brindlecove::zkgamewrapper::adservices {

/// Network "com.fuse.ane". Calls: "startSession"(key), "checkAdAvailable", "showAd". Notices by
/// their code texts: "SessionStartReceived", "AdAvailabilityRequestAdNotAvialable",
/// "adAvailabilityResponse" (level: {"available": Boolean, "error": code, "zone": text}),
/// "adWillClose"; any other code is only logged.
/// One request gets at most one backup, and none once its advert was shown, however many
/// "not available" notices follow.
class FuseBoxAd : public IntersitialAdBase {
public:
    static constexpr const char* kExtensionId = "com.fuse.ane";
    /// Sets the provider up and registers it; raises rt::Error when its network cannot start.
    static std::shared_ptr<FuseBoxAd> create();
    FuseBoxAd();
    void showAd(const std::string& location) override;

    bool isReady() const { return isReady_; }
    bool adRequested() const { return adRequested_; }

private:
    void start();
    void onNotice(rt::StatusEvent& notice);
    void backupCheck();
    std::shared_ptr<rt::ExtensionContext> ctx_;
    bool isReady_ = false;
    bool adRequested_ = false;
};

}  // namespace brindlecove::zkgamewrapper::adservices
