// Interstitials and rewarded videos of the Vungle network, network name "vungle".
#pragma once

#include <memory>

#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace rt {
class StatusEvent;
}

namespace brindlecove::zkgamewrapper::adservices {

/// Network "com.vungle.ane". Calls: "isSupported" → Boolean, "create"([application id]),
/// "setBackButtonEnabled"(true), "isAdAvailable" → Boolean, "displayAd",
/// "displayIncentivizedAd"("", true). Notices: "adStarted", "adFinished" (level: whether the
/// product sheet was shown), "adViewed" (level: {"watched": seconds, "length": seconds}).
/// Without its extension it registers and has no advert available, so every request falls back.
/// A rewarded video counts as complete when more than 90 % of its length was watched; a report
/// without a positive length measures nothing and counts as failed. A pending rewarded video that
/// an interstitial request cuts short is reported to the game as failed.
class VungleAd : public IntersitialAdBase {
public:
    static constexpr const char* kExtensionId = "com.vungle.ane";
    static std::shared_ptr<VungleAd> create();
    VungleAd();
    void showAd(const std::string& location) override;
    bool isRewardedVideoAvailable() override { return adAvailable(); }
    void showRewardedVideo() override;

    /// The completion rule: watched over length strictly above 0.9, with a positive length.
    static bool watchedEnough(double watched, double length);

private:
    void start();
    bool adAvailable();
    void onNotice(rt::StatusEvent& notice);
    void viewed(double watched, double length);
    std::shared_ptr<rt::ExtensionContext> ctx_;
    bool showingRewardedVideo_ = false;
};

}  // namespace brindlecove::zkgamewrapper::adservices
