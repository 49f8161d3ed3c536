#include "zkgamewrapper/adservices/MediaBrixAd.h"

#include "rt/ext/ExtensionContext.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<MediaBrixAd> MediaBrixAd::create() {
    auto provider = std::make_shared<MediaBrixAd>();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

MediaBrixAd::MediaBrixAd() : IntersitialAdBase("") { ctx_ = requireNetwork("com.mediabrix.ane"); }

void MediaBrixAd::init() {
    DebugLog::textDebug("Creating MediaBrix Ad Manager.");
    networkName = "vungle";
    DebugLog::textDebug("It is using a network name of vungle.");
    auto appId = ALSettings::getSetting("mbr").value_or("");
    DebugLog::textDebug("MediaBrix :Test Vars Set");
    supportsRewardedVideo = true;
    ctx_->call("initialize", {appId});
}

void MediaBrixAd::showAd(const std::string& location) {
    IntersitialAdBase::showAd(location);
    // Zones become ready through the network's reports; until then every request falls back.
    IntersitialAdManager::showBackupAd(*this);
}

}  // namespace brindlecove::zkgamewrapper::adservices
