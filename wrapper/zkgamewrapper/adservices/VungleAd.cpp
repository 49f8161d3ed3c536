#include "zkgamewrapper/adservices/VungleAd.h"

#include "rt/ext/ExtensionContext.h"
#include "rt/core/Log.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<VungleAd> VungleAd::create() {
    auto provider = std::make_shared<VungleAd>();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

VungleAd::VungleAd() : IntersitialAdBase("vungle") {
    ctx_ = openNetwork("com.vungle.ane");
    bool supported = false;
    if (ctx_) {
        try {
            supported = ctx_->call("isSupported").toBoolean();
        } catch (const std::exception&) {
        }
    }
    if (supported) {
        auto id = ALSettings::getSetting("vun").value_or("");
        DebugLog::textDebug("Vungle Initialized:" + rt::maskSecret(id));
        ctx_->call("create", {rt::Value::list({ALSettings::applicationId()})});
    } else {
        ctx_.reset();
        DebugLog::textDebug("Vungle is not supported, most likely its extension is not in the build.");
    }
    supportsRewardedVideo = true;
}

void VungleAd::showAd(const std::string& location) {
    IntersitialAdBase::showAd(location);
    if (!ctx_) return IntersitialAdManager::showBackupAd(*this);
    callNetwork(ctx_, "displayAd");
}

}  // namespace brindlecove::zkgamewrapper::adservices
