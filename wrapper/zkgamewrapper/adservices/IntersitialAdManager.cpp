#include "zkgamewrapper/adservices/IntersitialAdManager.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "kmr/kudi/KUDI.h"
#include "rt/core/Log.h"
#include "rt/core/ClassState.h"
#include "rt/core/Runtime.h"
#include "rt/net/URLLoader.h"
#include "rt/net/URLRequest.h"
#include "rt/core/UrlEncoding.h"
#include "rt/core/Value.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/AppContext.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/WrapperState.h"
#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace brindlecove::zkgamewrapper::adservices {

bool IntersitialAdManager::usePromoline = false;
std::shared_ptr<IntersitialAdManager> IntersitialAdManager::instance_;
static const rt::ClassReset resetInstance([] { IntersitialAdManager::reset(); });

IntersitialAdManager::IntersitialAdManager() {
    DebugLog::textDebug("Intersitial Ad Manager Created");
    auto ctx = WrapperState::ctx;
    // Every value is encoded, so no id can change what the request asks for.
    auto query = "/api/network?c=" + rt::encodeURIComponent(ctx ? ctx->getPlatformName() : "desktop") +
                 "&o=" + rt::encodeURIComponent(WrapperState::ORIENTATION) +
                 "&p=" + rt::encodeURIComponent(ALSettings::applicationId()) + "&d=";
    auto device = kmr::kudi::KUDI::getKUDI();
    auto base = apis::PublisherServices::baseAddress(apis::PublisherService::GameData);
    auto host = base.value_or("");
    weightsRequest_ = host + query + rt::encodeURIComponent(device);
    // The device id names the device: the log shows only its first characters.
    DebugLog::textDebug("ad provider request:" + host + query + rt::maskSecret(device));
    if (base) {
        // The one weights request of the run; choosing networks by the weights comes with the
        // advert requests, so the reply is only logged here.
        auto loader = rt::URLLoader::create();
        std::weak_ptr<rt::URLLoader> weak = loader;
        loader->addEventListener(rt::Event::COMPLETE, [weak](rt::Event&) {
            if (auto l = weak.lock()) DebugLog::textDebug("Ad Network jsonReady." + rt::summarizeText(l->data().toString()));
        });
        loader->load(rt::URLRequest(weightsRequest_));
    }
    if (auto ask = ALSettings::getSetting("ask")) adSkipCount_ = rt::parseNumber(*ask);
    if (ALSettings::is("qui", "true") && adSkipCount_ == 0) adSkipCount_ = 1;
}

std::shared_ptr<IntersitialAdManager> IntersitialAdManager::getInstance() {
    if (!instance_) instance_ = std::make_shared<IntersitialAdManager>();
    return instance_;
}

void IntersitialAdManager::includeAdProvider(const std::shared_ptr<IntersitialAdBase>& provider) {
    auto self = getInstance();
    if (!self->defaultProvider_) self->defaultProvider_ = provider;
    auto& list = self->adProviders_;
    list.push_back(provider);
    // Every element leaves its place (a list of two is always swapped).
    if (auto* runtime = rt::Runtime::currentOrNull()) {
        for (int i = static_cast<int>(list.size()) - 1; i > 0; --i) {
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(runtime->random().nextInt(i))]);
        }
    }
}

void IntersitialAdManager::showBackupAd() {
    DebugLog::textDebug("Backup ad asked for; network choice by weight is not in this build.");
}

void IntersitialAdManager::reset() {
    instance_.reset();
    usePromoline = false;
}

}  // namespace brindlecove::zkgamewrapper::adservices
