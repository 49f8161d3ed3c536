#include "zkgamewrapper/adservices/MobileCoreAd.h"

#include "rt/ext/ExtensionContext.h"
#include "rt/core/Log.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<MobileCoreAd> MobileCoreAd::create() {
    auto provider = std::make_shared<MobileCoreAd>();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

MobileCoreAd::MobileCoreAd() : IntersitialAdBase("mobilecore") {
    ctx_ = requireNetwork("com.mobilecore.ane");
    // The developer hash is build configuration, kept with the network's extension.
    ctx_->call("init");
}

void MobileCoreAd::showAd(const std::string& location) {
    IntersitialAdBase::showAd(location);
    callNetwork(ctx_, "showOfferWall");
}

}  // namespace brindlecove::zkgamewrapper::adservices
