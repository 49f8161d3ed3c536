// Interstitial and rewarded adverts of MediaBrix, which registers under the network name "vungle".
#pragma once

#include <memory>

#include "rt/core/Value.h"
#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace rt {
class Stage;
class StatusEvent;
}  // namespace rt

namespace brindlecove::zkgamewrapper::adservices {

/// Two steps, both inside the start-up's one guard: `create` obtains the network (raising
/// rt::Error without its extension) and registers still without a name; `init` must follow.
///
/// Network "com.mediabrix.ane". Calls: "initialize"(manifest endpoint, application id), "load"(zone,
/// load variables), "show"(zone), "pause", "resume", "destroy". Notices, each with the zone as its
/// level: "onStarted", "onAdReady", "onAdRewardConfirmation", "onAdClosed", "onAdUnavailable".
/// A rewarded video that cannot play (its zone not ready) is reported to the game as failed.
/// The manifest endpoint is the publisher's setting `kManifestSetting`.
class MediaBrixAd : public IntersitialAdBase {
public:
    static constexpr const char* kExtensionId = "com.mediabrix.ane";
    static constexpr const char* kManifestSetting = "mediaBrixManifest";
    static constexpr const char* kFlexZone = "Android_Flex";
    static constexpr const char* kRewardsZone = "Android_Rewards";

    static std::shared_ptr<MediaBrixAd> create();
    MediaBrixAd();
    void init();
    void showAd(const std::string& location) override;
    bool isRewardedVideoAvailable() override;
    void showRewardedVideo() override;

private:
    void onNotice(rt::StatusEvent& notice);
    void closed(const std::string& zone);
    void loadRewards();
    void onPause();
    void onResume();
    void onExiting();
    static void log(const std::string& text);
    std::shared_ptr<rt::ExtensionContext> ctx_;
    std::weak_ptr<rt::Stage> stage_;
    rt::Value loadVars_;
    bool isReadyFlex_ = false;
    bool isReadyRewards_ = false;
    bool rewardRewards_ = false;
};

}  // namespace brindlecove::zkgamewrapper::adservices
