/*
 * Turns the MediaBrix extension's status notices into two readiness flags, one per zone, and
 * answers the game's advert requests from them. `create` must run before `init`, because `init`
 * uses the context that `create` stored. Once the network reports that it has started, the rewards
 * zone is loaded, and it is loaded again after each rewarded video closes. The interstitial path
 * reports `shown` or `failed` at once, while a rewarded video that did start is settled later, in
 * `closed`.
 */
#include "zkgamewrapper/adservices/MediaBrixAd.h"

#include "rt/core/Event.h"
#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/Object.h"
#include "rt/core/Runtime.h"
#include "rt/core/StatusEvent.h"
#include "rt/display/Stage.h"
#include "rt/ext/ExtensionContext.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<MediaBrixAd> MediaBrixAd::create() {
    auto provider = std::make_shared<MediaBrixAd>();
    // Obtained before registration, so when this raises, the manager is left without a half-built
    // provider.
    provider->ctx_ = provider->requireNetwork(kExtensionId);
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

MediaBrixAd::MediaBrixAd() : IntersitialAdBase("") {}

void MediaBrixAd::log(const std::string& text) { DebugLog::textDebug("MediaBrix :" + text); }

void MediaBrixAd::init() {
    DebugLog::textDebug("Creating MediaBrix Ad Manager.");
    networkName = "vungle";
    DebugLog::textDebug("It is using a network name of vungle.");
    auto appId = ALSettings::getSetting("mbr").value_or("");
    loadVars_ = rt::DynamicObject::make({
        {"title", "Level Complete!"},
        {"achievementText", "Level Complete!"},
        {"rewardText", "Unlock next level for free!"},
        {"useMBbutton", "true"},
        {"optinbuttonText", "mb_optinbuttonText"},
        {"enticeText", "mb_enticeText"},
        {"rescueTitle", "mb_rescueTitle"},
        {"loadingText", "mb_loadingText"},
    });
    log("Test Vars Set");
    // The runtime and its stage may both be absent; the provider then still starts, but pause,
    // resume and destroy are not passed on to the network.
    if (auto* runtime = rt::Runtime::currentOrNull()) {
        if (auto stage = runtime->stage()) {
            stage_ = stage;
            rt::listen(*stage, rt::Event::DEACTIVATE, this, &MediaBrixAd::onPause);
            rt::listen(*stage, rt::Event::ACTIVATE, this, &MediaBrixAd::onResume);
            rt::listen(*stage, rt::Event::EXITING, this, &MediaBrixAd::onExiting);
        }
    }
    supportsRewardedVideo = true;
    // The listener goes on before "initialize", so a notice raised during that call is not lost;
    // "onStarted" is what triggers the first load of the rewards zone.
    rt::listen(*ctx_, rt::StatusEvent::STATUS, this, &MediaBrixAd::onNotice);
    ctx_->call("initialize", {ALSettings::getSetting(kManifestSetting).value_or(""), appId});
}

void MediaBrixAd::onNotice(rt::StatusEvent& notice) {
    const auto& zone = notice.level;
    if (notice.code == "onStarted") {
        log("onStarted");
        loadRewards();
    } else if (notice.code == "onAdReady") {
        if (zone == kFlexZone) isReadyFlex_ = true;
        if (zone == kRewardsZone) isReadyRewards_ = true;
        log(rt::summarizeText(zone) + ":onAdReady");
    } else if (notice.code == "onAdRewardConfirmation") {
        // Only remembered here. The game hears of the reward when the video closes, so the
        // confirmation has to arrive before "onAdClosed" to count.
        if (zone == kRewardsZone) rewardRewards_ = true;
        log(rt::summarizeText(zone) + ":onAdRewardConfirmation");
    } else if (notice.code == "onAdClosed") {
        closed(zone);
    } else if (notice.code == "onAdUnavailable") {
        log(rt::summarizeText(zone) + ":onAdUnavailable");
    }
}

void MediaBrixAd::closed(const std::string& zone) {
    if (zone != kRewardsZone) {
        log(rt::summarizeText(zone) + ":onAdClosed");
        return;
    }
    if (rewardRewards_) {
        // Cleared so that one confirmation pays for one closing; the next video starts unrewarded.
        rewardRewards_ = false;
        log(zone + ":onAdClosed & Rewarded");
        tellGame("rewardVideoComplete");
        loadRewards();
    } else {
        log(zone + ":onAdClosed & not rewarded");
        loadRewards();
        tellGame("rewardVideoFail");
    }
}

void MediaBrixAd::showAd(const std::string&) {
    if (isReadyFlex_) {
        log(std::string(kFlexZone) + ":Showing");
        // A ready advert is used up by the attempt, even when the "show" call fails; the next
        // "onAdReady" for this zone sets the flag again.
        isReadyFlex_ = false;
        if (callNetworkOk(ctx_, "show", {kFlexZone})) {
            shown();
            return;
        }
    } else {
        log(std::string(kFlexZone) + ":Is Not Ready");
    }
    failed();
}

bool MediaBrixAd::isRewardedVideoAvailable() {
    log(std::string("isRewardAvailable:") + (isReadyRewards_ ? "true" : "false"));
    return isReadyRewards_;
}

// Success returns without telling the game anything, since the result comes from `closed`. Both a
// zone that is not ready and a refused "show" call reach the failure message at the end.
void MediaBrixAd::showRewardedVideo() {
    if (isReadyRewards_) {
        log(std::string(kRewardsZone) + ":Showing");
        isReadyRewards_ = false;
        // Drops a confirmation left from an earlier video, which would otherwise reward this one
        // even if it were closed early.
        rewardRewards_ = false;
        if (callNetworkOk(ctx_, "show", {kRewardsZone})) return;
    } else {
        log(std::string(kRewardsZone) + ":Is Not Ready");
    }
    // Nothing will close a video that never played: the game hears of it now.
    tellGame("rewardVideoFail");
}

void MediaBrixAd::loadRewards() {
    log(std::string(kRewardsZone) + ":Loading...");
    callNetworkOk(ctx_, "load", {kRewardsZone, loadVars_});
}

void MediaBrixAd::onPause() {
    log("onPause");
    callNetworkOk(ctx_, "pause");
}

void MediaBrixAd::onResume() {
    log("onResume");
    callNetworkOk(ctx_, "resume");
}

void MediaBrixAd::onExiting() {
    log("onExiting");
    callNetworkOk(ctx_, "destroy");
}

}  // namespace brindlecove::zkgamewrapper::adservices
