/*
 * Asks the network for an interstitial and settles the request within the same call: the text that
 * "present" answers with decides between shown() and failed(). Notices are only logged and change
 * no state. start() finds out whether the network is supported, and create() registers the
 * provider on that result alone.
 */
#include "zkgamewrapper/adservices/GameHouseAd.h"

#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/StatusEvent.h"
#include "rt/ext/ExtensionContext.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<GameHouseAd> GameHouseAd::create() {
    auto provider = std::make_shared<GameHouseAd>();
    provider->start();
    if (provider->supported_) IntersitialAdManager::includeAdProvider(provider);
    // The caller gets an object even when it was left unregistered.
    return provider;
}

GameHouseAd::GameHouseAd() : IntersitialAdBase("gamehouse") {}

void GameHouseAd::start() {
    ctx_ = openNetwork(kExtensionId);
    if (ctx_) {
        try {
            supported_ = ctx_->call("isSupported").toBoolean();
        } catch (const std::exception&) {
        }
    }
    // supported_ can be true only when ctx_ was opened and "isSupported" did not throw, so this
    // check also guards the uses of ctx_ below.
    if (!supported_) return;
    ctx_->call("create", {ALSettings::getSetting("gho").value_or("")});
    rt::listen(*ctx_, rt::StatusEvent::STATUS, this, &GameHouseAd::onNotice);
    ctx_->call("requestInterstitials");
}

void GameHouseAd::onNotice(rt::StatusEvent& notice) {
    // The network's own failure notice asks for no backup: the answer to "present" decides.
    DebugLog::textDebug("gamehouse onAdEvent:" + rt::summarizeText(notice.code));
}

void GameHouseAd::showAd(const std::string& location) {
    IntersitialAdBase::showAd(location);
    auto answer = callNetwork(ctx_, "present", {"interstitial"});
    std::string result = answer.isString() ? answer.asString() : answer.toString();
    DebugLog::textDebug("Show AdResult from gamehouse Adapter:" + rt::summarizeText(result));
    // The match is exact: "presented" or any other text counts as a failure.
    if (result == "Presented") {
        DebugLog::textDebug("Ad displayed!");
        shown();
    } else {
        DebugLog::textDebug("Ad failed for:" + networkName);
        failed();
    }
}

}  // namespace brindlecove::zkgamewrapper::adservices
