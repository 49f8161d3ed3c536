/*
 * Shows an interstitial in two steps: showAd() asks whether an advert is available, and the answer
 * in onNotice() either shows it or turns to backupCheck(). Two flags steer this. isReady_ goes up
 * with the session notice and stays up; adRequested_ is up from the question until the request is
 * served or handed on.
 */
#include "zkgamewrapper/adservices/FuseBoxAd.h"

#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/StatusEvent.h"
#include "rt/ext/ExtensionContext.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<FuseBoxAd> FuseBoxAd::create() {
    auto provider = std::make_shared<FuseBoxAd>();
    provider->start();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

FuseBoxAd::FuseBoxAd() : IntersitialAdBase("fusebox") {}

void FuseBoxAd::start() {
    ctx_ = requireNetwork(kExtensionId);
    DebugLog::textDebug("Fuse box created.");  // the key itself is never logged
    ctx_->call("startSession", {ALSettings::getSetting("fus").value_or("")});
    rt::listen(*ctx_, rt::StatusEvent::STATUS, this, &FuseBoxAd::onNotice);
}

void FuseBoxAd::onNotice(rt::StatusEvent& notice) {
    if (notice.code == "SessionStartReceived") {
        DebugLog::textDebug("Fuxebox session start. Setting isReady to true.");
        isReady_ = true;
    } else if (notice.code == "AdAvailabilityRequestAdNotAvialable") {
        DebugLog::textDebug("Fusebox not available");
        backupCheck();
    } else if (notice.code == "adAvailabilityResponse") {
        auto values = noticeValues(notice.code, notice.level);
        auto error = values.get("error");
        // Both conditions must hold: available true with error 0 shows the advert, while available
        // true with error 5 goes to the backup.
        if (values.get("available").toBoolean() && error.toNumber() == 0) {
            DebugLog::textDebug("Fusebox is availble, showing it.");
            // The base showAd() runs only here, once an advert is known to be available, and gets
            // a fixed text because the requested location is not kept.
            IntersitialAdBase::showAd("fuseCallBack");
            // The request is served: a "not available" notice after this asks for no backup.
            adRequested_ = false;
            callNetwork(ctx_, "showAd");
            shown();
        } else {
            DebugLog::textDebug("Fusebox is not available. Error:" + error.toString());
            backupCheck();
        }
    } else if (notice.code == "adWillClose") {
        DebugLog::textDebug("Fusebox completed.");
    } else {
        DebugLog::textDebug("Fusebox status:" + rt::summarizeText(notice.code));
    }
}

void FuseBoxAd::showAd(const std::string&) {
    if (!isReady_) {
        DebugLog::textDebug("Fusebox, hasn't been initialized yet. Showing backup ad.");
        // failed() is called directly: before the session starts adRequested_ is not set, so
        // backupCheck() would return without asking for a backup.
        failed();
        return;
    }
    adRequested_ = true;
    DebugLog::textDebug("Fuse, showAd(), checking if one is available.");
    if (!callNetworkOk(ctx_, "checkAdAvailable")) backupCheck();
}

void FuseBoxAd::backupCheck() {
    DebugLog::textDebug("Fusebox, check calling backup.");
    if (!adRequested_) {
        DebugLog::textDebug("Fusebox, An ad was not requested so we don't to a backup");
        return;
    }
    // Cleared before failed(), so a further notice, even one arriving during that call, finds no
    // open request.
    adRequested_ = false;
    DebugLog::textDebug("Fusebox, calling backup ad.");
    failed();
}

}  // namespace brindlecove::zkgamewrapper::adservices
