/*
 * Turns the network's status notices into answers for the manager and the game. An interstitial
 * request sets adRequested_, and the matching "adLoad" notice clears it and ends in shown() or
 * failed(). Rewarded videos run apart from that: a successful load makes one available, showing it
 * uses it up, and the "reward" notice tells the game the outcome and starts the next preload.
 * start() must run before the show methods, because it opens the network they call.
 */
#include "zkgamewrapper/adservices/ApplovinAd.h"

#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/StatusEvent.h"
#include "rt/ext/ExtensionContext.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<ApplovinAd> ApplovinAd::create() {
    auto provider = std::make_shared<ApplovinAd>();
    provider->start();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

ApplovinAd::ApplovinAd() : IntersitialAdBase("applovin") {}

void ApplovinAd::start() {
    DebugLog::textDebug("Creating Applovin Ad");
    ctx_ = requireNetwork(kExtensionId);
    ctx_->call("setSdkKey", {ALSettings::getSetting(kSdkKeySetting).value_or("")});
    ctx_->call("initialize");
    supportsRewardedVideo = true;
    rt::listen(*ctx_, rt::StatusEvent::STATUS, this, &ApplovinAd::onNotice);
    preload();
}

void ApplovinAd::preload() { callNetworkOk(ctx_, "preloadRewardedVideo"); }

void ApplovinAd::showAd(const std::string& location) {
    IntersitialAdBase::showAd(location);
    // Set before the call, so a notice that arrives while the call is still running already counts
    // for this request. If the call fails, the flag is taken back and the failure is reported
    // here.
    adRequested_ = true;
    if (!callNetworkOk(ctx_, "loadAndShowInterstitial")) {
        adRequested_ = false;
        failed();
    }
}

void ApplovinAd::showRewardedVideo() {
    // Withdrawn before the call: the game sees no video on offer until another "rewardedVideo"
    // load succeeds.
    rewardVideoAvailable_ = false;
    if (!callNetworkOk(ctx_, "showRewardedVideo")) {
        tellGame("rewardVideoFail");  // no outcome will come for a video that never started
        preload();
    }
}

void ApplovinAd::onNotice(rt::StatusEvent& notice) {
    if (notice.code == "adLoad") {
        if (auto values = noticeValues(notice.code, notice.level); values.isObject()) loaded(values);
    } else if (notice.code == "reward") {
        if (auto values = noticeValues(notice.code, notice.level); values.isObject()) rewarded(values);
    }
}

void ApplovinAd::loaded(const rt::Value& result) {
    auto type = result.get("type").toString();
    DebugLog::textDebug("AppLovin adLoadEvent with adType:" + type);
    // The request flag ends with its request, shown or failed: a later stray failure of a load
    // asks for nothing.
    bool forRequest = type == "interstitial" && adRequested_;
    // With a request open, {"type": "interstitial", "success": false, "error": 204} clears the
    // flag, logs no fill and calls failed(). The same notice a second time finds forRequest false
    // and is only logged.
    if (forRequest) adRequested_ = false;
    if (result.get("success").toBoolean()) {
        if (type == "rewardedVideo") rewardVideoAvailable_ = true;
        DebugLog::textDebug("AppLovin was succesful");
        if (forRequest) shown();
        return;
    }
    auto error = result.get("error");
    if (error.toNumber() == kNoFill)
        DebugLog::textDebug("AppLovin Ad Failed, no fill.");
    else
        DebugLog::textDebug("AppLovin Ad Failed, for someting else:" + error.toString());
    if (forRequest) failed();
}

void ApplovinAd::rewarded(const rt::Value& result) {
    auto outcome = result.get("outcome").toString();
    if (outcome == "validated") {
        tellGame("rewardVideoComplete");
    } else {
        if (outcome == "overQuota")
            DebugLog::textDebug("AppLovin Ad Failed, over quota");
        else if (outcome == "rejected")
            DebugLog::textDebug("AppLovin Ad Failed, reward rejected by server");
        else if (outcome == "declined")
            DebugLog::textDebug("AppLovin Ad Failed, user declined");
        else
            DebugLog::textDebug("AppLovin Ad Failed, with error:" + rt::summarizeText(result.get("error").toString()));
        tellGame("rewardVideoFail");
    }
    preload();
}

}  // namespace brindlecove::zkgamewrapper::adservices
