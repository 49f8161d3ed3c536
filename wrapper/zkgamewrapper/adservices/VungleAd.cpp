/*
 * Plays Vungle interstitials and rewarded videos over one extension context, which stays null when
 * the network is unsupported. The flag `showingRewardedVideo_` is the shared state: it tells the
 * notice handlers which kind of advert is running, because both kinds send the same notices. A
 * rewarded request ends in one message to the game, either at once on failure or from `viewed`
 * when the network reports the seconds watched.
 */
#include "zkgamewrapper/adservices/VungleAd.h"

#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/StatusEvent.h"
#include "rt/ext/ExtensionContext.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<VungleAd> VungleAd::create() {
    auto provider = std::make_shared<VungleAd>();
    provider->start();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

VungleAd::VungleAd() : IntersitialAdBase("vungle") {}

void VungleAd::start() {
    ctx_ = openNetwork(kExtensionId);
    bool supported = false;
    if (ctx_) {
        // An extension that throws here counts as unsupported, so `create` still registers the
        // provider.
        try {
            supported = ctx_->call("isSupported").toBoolean();
        } catch (const std::exception&) {
        }
    }
    if (supported) {
        auto id = ALSettings::getSetting("vun").value_or("");
        DebugLog::textDebug("Vungle Initialized:" + rt::maskSecret(id));
        ctx_->call("create", {rt::Value::list({id})});
        ctx_->call("setBackButtonEnabled", {true});
    } else {
        // An unsupported network is dropped altogether, so no listener is attached below and no
        // later call reaches it.
        ctx_.reset();
        DebugLog::textDebug("Vungle is not supported, most likely its extension is not in the build.");
    }
    supportsRewardedVideo = true;
    if (ctx_) rt::listen(*ctx_, rt::StatusEvent::STATUS, this, &VungleAd::onNotice);
}

bool VungleAd::adAvailable() { return callNetwork(ctx_, "isAdAvailable").toBoolean(); }

bool VungleAd::watchedEnough(double watched, double length) {
    // A length of 0 (or none) would make any seconds an endless ratio: no measure, no reward.
    if (!(length > 0) || !(watched >= 0)) return false;
    // Strictly above: 28 of 30 seconds is about 0.93 and counts, while 27 of 30 is 0.9 and does
    // not.
    return watched / length > 0.9;
}

void VungleAd::showAd(const std::string& location) {
    IntersitialAdBase::showAd(location);
    if (showingRewardedVideo_) {
        // Its outcome will never be reported now: the game would wait on it for ever.
        showingRewardedVideo_ = false;
        DebugLog::textDebug("A pending rewarded video gave way to an advert.");
        tellGame("rewardVideoFail");
    }
    if (!adAvailable()) {
        DebugLog::textDebug("No Ad available from Vungle.  Showing backup.");
        failed();
        return;
    }
    DebugLog::textDebug("Displaying interstitial ad...");
    if (!callNetworkOk(ctx_, "displayAd")) failed();
}

void VungleAd::showRewardedVideo() {
    // Set before the video is requested, so that an "adStarted" notice arriving during the call is
    // already taken as a rewarded one. Both failure paths clear it again.
    showingRewardedVideo_ = true;
    if (adAvailable()) {
        DebugLog::textDebug("Calling rewarded vungle video");
        if (callNetworkOk(ctx_, "displayIncentivizedAd", {"", true})) return;
    } else {
        DebugLog::textDebug("No rewarded videos are available.");
    }
    showingRewardedVideo_ = false;
    tellGame("rewardVideoFail");
}

void VungleAd::onNotice(rt::StatusEvent& notice) {
    if (notice.code == "adStarted") {
        DebugLog::textDebug("Vungle onAdStarted");
        // Only an interstitial is reported as shown; a rewarded video has its own messages to the
        // game.
        if (!showingRewardedVideo_) shown();
    } else if (notice.code == "adFinished") {
        DebugLog::textDebug("Vungle on Ad Finished:" + rt::summarizeText(notice.level));
    } else if (notice.code == "adViewed") {
        // The level text carries both figures. This notice, not "adFinished", decides the reward.
        auto values = noticeValues(notice.code, notice.level);
        viewed(values.get("watched").toNumber(), values.get("length").toNumber());
    }
}

void VungleAd::viewed(double watched, double length) {
    DebugLog::textDebug(std::string("Vungle Ad Complete.  Was it rewarded:") + (showingRewardedVideo_ ? "true" : "false"));
    if (!showingRewardedVideo_) return;  // a viewed interstitial tells the game nothing
    // Cleared before the game is told, so a repeated "adViewed" finds nothing pending and cannot
    // reward twice.
    showingRewardedVideo_ = false;
    DebugLog::textDebug("Calculating Length");
    DebugLog::textDebug("Watched:" + rt::numberToString(watched));
    DebugLog::textDebug("Length:" + rt::numberToString(length));
    DebugLog::textDebug("watched" + rt::numberToString(watched) + " of " + rt::numberToString(length) +
                        " second video.");
    if (watchedEnough(watched, length)) {
        DebugLog::textDebug("reward success");
        tellGame("rewardVideoComplete");
    } else {
        DebugLog::textDebug("reward fail");
        tellGame("rewardVideoFail");
    }
}

}  // namespace brindlecove::zkgamewrapper::adservices
