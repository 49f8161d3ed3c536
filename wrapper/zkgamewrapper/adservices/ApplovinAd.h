// Interstitials and rewarded videos of the AppLovin network, network name "applovin".
#pragma once

#include <memory>

#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace rt {
class StatusEvent;
}

namespace brindlecove::zkgamewrapper::adservices {

/// Network "com.applovin.ane". Calls: "setSdkKey"(key), "initialize", "loadAndShowInterstitial",
/// "showRewardedVideo", "preloadRewardedVideo". Notices: "adLoad" (level: {"success": Boolean,
/// "type": "interstitial" or "rewardedVideo", "error": code, 204 for no fill}) and "reward" (level:
/// {"outcome": "validated", "overQuota", "rejected", "declined" or another, "error": code}).
/// Only a reward validated by the network's server counts as complete.
/// A rewarded video is preloaded at start and after every outcome, so the first one and the one
/// after a failure do not wait on the network's own preloading. Only a failed load of an
/// interstitial this provider asked for, while that request is open, asks for another network.
/// The SDK key is the publisher's setting `kSdkKeySetting`, never logged.
class ApplovinAd : public IntersitialAdBase {
public:
    static constexpr const char* kExtensionId = "com.applovin.ane";
    static constexpr const char* kSdkKeySetting = "applovinSdkKey";
    static constexpr int kNoFill = 204;
    /// Sets the provider up and registers it; raises rt::Error when its network cannot start.
    static std::shared_ptr<ApplovinAd> create();
    ApplovinAd();
    void showAd(const std::string& location) override;
    bool isRewardedVideoAvailable() override { return rewardVideoAvailable_; }
    void showRewardedVideo() override;

private:
    void start();
    void onNotice(rt::StatusEvent& notice);
    void loaded(const rt::Value& result);
    void rewarded(const rt::Value& result);
    void preload();
    std::shared_ptr<rt::ExtensionContext> ctx_;
    bool rewardVideoAvailable_ = false;
    bool adRequested_ = false;
};

}  // namespace brindlecove::zkgamewrapper::adservices
