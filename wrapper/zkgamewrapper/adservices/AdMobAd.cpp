#include "zkgamewrapper/adservices/AdMobAd.h"

#include "rt/ext/ExtensionContext.h"
#include "rt/core/Log.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<AdMobAd> AdMobAd::create() {
    auto provider = std::make_shared<AdMobAd>();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

AdMobAd::AdMobAd() : IntersitialAdBase("admob") {
    ctx_ = openNetwork("com.admob.ane");
    auto unit = ALSettings::getSetting("adm").value_or("");
    bool supported = false;
    if (ctx_) {
        try {
            supported = ctx_->call("isSupported").toBoolean();
        } catch (const std::exception&) {
        }
    }
    if (supported) {
        ctx_->call("init", {unit});
        DebugLog::textDebug("admob v" + ctx_->call("getVersion").toString() + " Initialized!");
        DebugLog::textDebug("with id:" + rt::maskSecret(unit));
    } else {
        DebugLog::textDebug("admob is not supported.");
    }
}

void AdMobAd::showAd(const std::string& location) {
    DebugLog::textDebug("Calling admob intersitial.");
    if (ctx_) ctx_->call("loadInterstitial", {ALSettings::getSetting("adm").value_or(""), true});
}

}  // namespace brindlecove::zkgamewrapper::adservices
