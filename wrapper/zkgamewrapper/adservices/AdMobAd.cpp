/*
 * Runs the AdMob extension as an interstitial provider that is registered whether or not its
 * network opened. The start opens the context, asks for support, initialises only on a yes and
 * then subscribes to the notices. A show request asks for a load, and the later notices settle it:
 * a failed load becomes failed(), a presented screen becomes shown().
 */
#include "zkgamewrapper/adservices/AdMobAd.h"

#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/StatusEvent.h"
#include "rt/ext/ExtensionContext.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<AdMobAd> AdMobAd::create() {
    auto provider = std::make_shared<AdMobAd>();
    provider->start();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

AdMobAd::AdMobAd() : IntersitialAdBase("admob") {}

void AdMobAd::start() {
    // The context may be null here. The start goes on without it, so the provider is still
    // registered.
    ctx_ = openNetwork(kExtensionId);
    auto unit = ALSettings::getSetting("adm").value_or("");
    bool supported = false;
    if (ctx_) {
        // An extension that throws on this question counts as unsupported, and start() carries on.
        try {
            supported = ctx_->call("isSupported").toBoolean();
        } catch (const std::exception&) {
        }
    }
    // Support can be true only with a context, so ctx_ needs no further null check in this branch.
    if (supported) {
        ctx_->call("init", {unit});
        DebugLog::textDebug("admob v" + ctx_->call("getVersion").toString() + " Initialized!");
        DebugLog::textDebug("with id:" + rt::maskSecret(unit));
    } else {
        DebugLog::textDebug("admob is not supported.");
    }
    // Any opened context is listened to, supported or not, because showAd sends its request
    // without looking at that answer.
    if (ctx_) rt::listen(*ctx_, rt::StatusEvent::STATUS, this, &AdMobAd::onNotice);
}

void AdMobAd::onNotice(rt::StatusEvent& notice) {
    if (notice.code == "failedToReceiveAd") {
        DebugLog::textDebug("ERROR receiving ad, reason: '" + rt::summarizeText(notice.level) + "'");
        failed();
    } else if (notice.code == "receivedAd") {
        // Receiving is only logged; the advert counts as shown once its screen is presented.
        DebugLog::textDebug("Received ad.");
    } else if (notice.code == "screenPresented") {
        DebugLog::textDebug("Screen Presented.");
        shown();
    } else if (notice.code == "screenDismissed") {
        DebugLog::textDebug("Screen Dismissed.");
    } else if (notice.code == "leaveApplication") {
        DebugLog::textDebug("Leave Application.");
    }
}

void AdMobAd::showAd(const std::string&) {
    DebugLog::textDebug("Calling admob intersitial.");
    // Without the network at all nothing can load: the request goes on elsewhere at once.
    if (!callNetworkOk(ctx_, "loadInterstitial", {ALSettings::getSetting("adm").value_or(""), true})) failed();
}

}  // namespace brindlecove::zkgamewrapper::adservices
