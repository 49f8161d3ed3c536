#include "zkgamewrapper/adservices/FuseBoxAd.h"

#include "rt/ext/ExtensionContext.h"
#include "rt/core/Log.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<FuseBoxAd> FuseBoxAd::create() {
    auto provider = std::make_shared<FuseBoxAd>();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

FuseBoxAd::FuseBoxAd() : IntersitialAdBase("fusebox") {
    ctx_ = requireNetwork("com.fuse.ane");
    DebugLog::textDebug("Fuse box created.");  // the key itself is never logged
    ctx_->call("startSession", {ALSettings::getSetting("fus").value_or("")});
}

void FuseBoxAd::showAd(const std::string& location) {
    DebugLog::textDebug("Fusebox, hasn't been initialized yet. Showing backup ad.");
    IntersitialAdManager::showBackupAd(*this);
}

}  // namespace brindlecove::zkgamewrapper::adservices
