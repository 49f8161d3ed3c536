#include "zkgamewrapper/adservices/GameHouseAd.h"

#include "rt/ext/ExtensionContext.h"
#include "rt/core/Log.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<GameHouseAd> GameHouseAd::create() {
    auto provider = std::make_shared<GameHouseAd>();
    // Registered only where the network reports support.
    if (provider->supported_) IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

GameHouseAd::GameHouseAd() : IntersitialAdBase("gamehouse") {
    ctx_ = openNetwork("com.gamehouse.ane");
    if (ctx_) {
        try {
            supported_ = ctx_->call("isSupported").toBoolean();
        } catch (const std::exception&) {
        }
    }
    if (!supported_) return;
    ctx_->call("create", {ALSettings::getSetting("gho").value_or("")});
    ctx_->call("requestInterstitials");
}

void GameHouseAd::showAd(const std::string& location) {
    IntersitialAdBase::showAd(location);
    std::string result = ctx_ ? ctx_->call("present", {"interstitial"}).toString() : "NotPresented";
    DebugLog::textDebug("Show AdResult from gamehouse Adapter:" + result);
    if (result == "Presented") {
        DebugLog::textDebug("Ad displayed!");
    } else {
        DebugLog::textDebug("Ad failed for:" + networkName);
        IntersitialAdManager::showBackupAd(*this);
    }
}

}  // namespace brindlecove::zkgamewrapper::adservices
