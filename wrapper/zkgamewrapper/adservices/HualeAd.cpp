#include "zkgamewrapper/adservices/HualeAd.h"

#include "rt/ExtensionContext.h"
#include "rt/Log.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<HualeAd> HualeAd::create() {
    auto provider = std::make_shared<HualeAd>();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

HualeAd::HualeAd() : IntersitialAdBase("huale") {
    DebugLog::textDebug("Huale Ad System Created");
    // Taking the back key for the SDK's quit comes with the controllers' key handling.
    ctx_ = openNetwork("com.huale.ane");
}

void HualeAd::showAd(const std::string& location) {
    DebugLog::textDebug("Showing HualeAd.");
    IntersitialAdBase::showAd(location);
    if (ctx_) ctx_->call("showAd", {2, 102});
}

}  // namespace brindlecove::zkgamewrapper::adservices
