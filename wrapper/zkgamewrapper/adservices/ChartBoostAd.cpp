#include "zkgamewrapper/adservices/ChartBoostAd.h"

#include "rt/ext/ExtensionContext.h"
#include "rt/core/Log.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<ChartBoostAd> ChartBoostAd::create() {
    auto provider = std::make_shared<ChartBoostAd>();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

ChartBoostAd::ChartBoostAd() : IntersitialAdBase("chartboost") {
    DebugLog::textDebug("Starting to create chartboost manager.");
    ctx_ = requireNetwork("com.chartboost.ane");
    ctx_->call("init",
               {ALSettings::getSetting("cbi").value_or(""), ALSettings::getSetting("cbs").value_or("")});
    DebugLog::textDebug("ChartBoost Init Complete");
}

void ChartBoostAd::showAd(const std::string& location) {
    DebugLog::textDebug("Showing ChartBoost Ad");
    IntersitialAdBase::showAd(location);
    callNetwork(ctx_, "showInterstitial");
}

}  // namespace brindlecove::zkgamewrapper::adservices
