#include "zkgamewrapper/adservices/HeyzapAd.h"

#include "rt/ext/ExtensionContext.h"
#include "rt/core/Log.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<HeyzapAd> HeyzapAd::create() {
    auto provider = std::make_shared<HeyzapAd>();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

HeyzapAd::HeyzapAd() : IntersitialAdBase("heyzap") {
    DebugLog::textDebug("Starting Heyzap Instance");
    ctx_ = requireNetwork("com.heyzap.ane");
    ctx_->call("start", {0});
    DebugLog::textDebug("Setting up Heyzap Events");
}

void HeyzapAd::showAd(const std::string& location) {
    IntersitialAdBase::showAd(location);
    callNetwork(ctx_, "showInterstitial");
}

}  // namespace brindlecove::zkgamewrapper::adservices
