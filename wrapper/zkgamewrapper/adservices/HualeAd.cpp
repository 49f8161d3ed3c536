#include "zkgamewrapper/adservices/HualeAd.h"

#include "rt/core/Listen.h"
#include "rt/ext/ExtensionContext.h"
#include "rt/input/KeyboardEvent.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<HualeAd> HualeAd::create() {
    auto provider = std::make_shared<HualeAd>();
    provider->takeBackKey();
    IntersitialAdManager::includeAdProvider(provider);
    return provider;
}

HualeAd::HualeAd() : IntersitialAdBase("huale") {
    DebugLog::textDebug("Huale Ad System Created");
    // Without its network the back key it takes would end nowhere: the provider is not set up.
    ctx_ = requireNetwork(kExtensionId);
}

void HualeAd::showAd(const std::string& location) {
    DebugLog::textDebug("Showing HualeAd.");
    IntersitialAdBase::showAd(location);
    callNetwork(ctx_, "showAd", {2, 102});
}

HualeAd::~HualeAd() {
    if (auto stage = stage_.lock()) stage->removeListenersOf(this);
}

void HualeAd::takeBackKey() {
    auto* runtime = rt::Runtime::currentOrNull();
    auto stage = runtime ? runtime->stage() : nullptr;
    if (!stage) return;
    stage_ = stage;
    // Installed during the immediate start-up, before any controller listens: every back key ends
    // here and in the SDK's quit.
    rt::listen(*stage, rt::KeyboardEvent::KEY_DOWN, this, &HualeAd::onKeyDown);
}

void HualeAd::onKeyDown(rt::KeyboardEvent& key) {
    if (!key.isBackKey()) return;
    key.preventDefault();
    key.stopImmediatePropagation();
    callNetwork(ctx_, "quit");
}

}  // namespace brindlecove::zkgamewrapper::adservices
