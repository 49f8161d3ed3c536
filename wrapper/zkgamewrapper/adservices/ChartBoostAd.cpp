/*
 * Sends interstitial requests to the network and turns two of its notices into shown() or
 * failed(). showAd() only starts a request; unless the call itself fails, the outcome comes
 * through onNotice(), which start() hooks to the network's context. No request flag is kept here,
 * so a matching notice goes straight on to the base class.
 */
#include "zkgamewrapper/adservices/ChartBoostAd.h"

#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/StatusEvent.h"
#include "rt/ext/ExtensionContext.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<ChartBoostAd> ChartBoostAd::create() {
    auto provider = std::make_shared<ChartBoostAd>();
    // start() raises when the network cannot start, and the provider is then not registered.
    provider->start();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

ChartBoostAd::ChartBoostAd() : IntersitialAdBase("chartboost") {}

void ChartBoostAd::start() {
    DebugLog::textDebug("Starting to create chartboost manager.");
    ctx_ = requireNetwork(kExtensionId);
    ctx_->call("init", {ALSettings::getSetting("cbi").value_or(""), ALSettings::getSetting("cbs").value_or("")});
    DebugLog::textDebug("ChartBoost Init Complete");
    rt::listen(*ctx_, rt::StatusEvent::STATUS, this, &ChartBoostAd::onNotice);
}

void ChartBoostAd::onNotice(rt::StatusEvent& notice) {
    if (notice.code == "didShowInterstitial") {
        DebugLog::textDebug("Chartboost: on Interstitial showed: " + rt::summarizeText(notice.level));
        shown();
    } else if (notice.code == "didFailToLoadInterstitial") {
        // Also for an interstitial this wrapper did not ask for: the manager decides whether any
        // request still waits on it.
        DebugLog::textDebug("Chartboost: on Interstitial failed to load: " + rt::summarizeText(notice.level));
        failed();
    }
}

void ChartBoostAd::showAd(const std::string& location) {
    DebugLog::textDebug("Showing ChartBoost Ad");
    IntersitialAdBase::showAd(location);
    // A call that fails is reported at once; otherwise the answer is left to the notices.
    if (!callNetworkOk(ctx_, "showInterstitial")) failed();
}

}  // namespace brindlecove::zkgamewrapper::adservices
