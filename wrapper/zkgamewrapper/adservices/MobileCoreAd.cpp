/*
 * Offers the MobileCore offer wall as an interstitial and drives the network's sticky advert from
 * the game's state. `create` starts the network before registering the provider. A request can
 * fail in two ways, by the call being refused at once or by a later error notice, and both end in
 * `failed`.
 */
#include "zkgamewrapper/adservices/MobileCoreAd.h"

#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/StatusEvent.h"
#include "rt/ext/ExtensionContext.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<MobileCoreAd> MobileCoreAd::create() {
    auto provider = std::make_shared<MobileCoreAd>();
    // Comes before registration: if the extension cannot be obtained, the error leaves here and
    // the manager never receives the provider.
    provider->start();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

MobileCoreAd::MobileCoreAd() : IntersitialAdBase("mobilecore") {}

void MobileCoreAd::start() {
    ctx_ = requireNetwork(kExtensionId);
    ctx_->call("init", {ALSettings::getSetting(kHashSetting).value_or(""), "DEBUG", "ALL"});
    rt::listen(*ctx_, rt::StatusEvent::STATUS, this, &MobileCoreAd::onNotice);
}

void MobileCoreAd::onNotice(rt::StatusEvent& notice) {
    DebugLog::textDebug("Mobilecore Status:" + rt::summarizeText(notice.code));
    DebugLog::textDebug("Mobilecore Status:" + rt::summarizeText(notice.level));
    // The one status that changes anything; all others are only logged. It can arrive after
    // "showOfferWall" was accepted, which is why `showAd` alone cannot settle the outcome.
    if (notice.level == "OFFERWALL_SHOW_ERROR") {
        DebugLog::textDebug("Mobilecore failed.  Showing backup.");
        failed();
    }
}

void MobileCoreAd::showAd(const std::string& location) {
    IntersitialAdBase::showAd(location);
    if (!callNetworkOk(ctx_, "showOfferWall")) failed();
}

void MobileCoreAd::receiveGameState(const std::string& state) {
    if (ALSettings::is("mco", "both") || ALSettings::is("mco", "stickeez"))
        DebugLog::textDebug("Stickeez is enabled, checking game state");
    // "game_end" brings the sticky advert up; every other state takes it down again, but only if
    // the network says one is showing.
    if (state == "game_end") {
        DebugLog::textDebug("Showing stickee");
        callNetwork(ctx_, "showStickee");
        return;
    }
    DebugLog::textDebug("Checking for visible stickeze");
    if (callNetwork(ctx_, "isStickeeShowing").toBoolean()) {
        DebugLog::textDebug("Hiding the Stickeez");
        callNetwork(ctx_, "hideStickee");
    }
}

}  // namespace brindlecove::zkgamewrapper::adservices
