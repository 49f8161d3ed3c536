#include "zkgamewrapper/adservices/ApplovinAd.h"

#include "rt/ext/ExtensionContext.h"
#include "rt/core/Log.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<ApplovinAd> ApplovinAd::create() {
    auto provider = std::make_shared<ApplovinAd>();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

ApplovinAd::ApplovinAd() : IntersitialAdBase("applovin") {
    DebugLog::textDebug("Creating Applovin Ad");
    ctx_ = requireNetwork("com.applovin.ane");
    ctx_->call("init");
    supportsRewardedVideo = true;
}

void ApplovinAd::showAd(const std::string& location) {
    IntersitialAdBase::showAd(location);
    callNetwork(ctx_, "showInterstitial");
}

}  // namespace brindlecove::zkgamewrapper::adservices
