// Scripted stand-ins for the ad networks' extensions: each says, in the network's own calls and
// notices, "ready", "fail", "shown", "reward" and "no reward" (a test double).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/ext/ExtensionRegistry.h"
#include "rt/ext/ScriptedProvider.h"
#include "zkgamewrapper/adservices/AdBudizAd.h"
#include "zkgamewrapper/adservices/AdMobAd.h"
#include "zkgamewrapper/adservices/ApplovinAd.h"
#include "zkgamewrapper/adservices/ChartBoostAd.h"
#include "zkgamewrapper/adservices/FuseBoxAd.h"
#include "zkgamewrapper/adservices/GameHouseAd.h"
#include "zkgamewrapper/adservices/HeyzapAd.h"
#include "zkgamewrapper/adservices/MediaBrixAd.h"
#include "zkgamewrapper/adservices/MobileCoreAd.h"
#include "zkgamewrapper/adservices/VungleAd.h"

namespace adtest {

namespace ads = brindlecove::zkgamewrapper::adservices;

/// One network's extension, scripted. The notices arrive at the loop's next pump, as a real
/// network's would.
///   auto net = ScriptedAdNetwork::make("heyzap");
///   auto provider = net.create();
///   IntersitialAdManager::showAd("L");  net.fail();  runtime.advance(0);
struct ScriptedAdNetwork {
    std::string name;  // the provider's network name
    std::string extensionId;
    std::shared_ptr<rt::ScriptedProvider> sdk;
    std::function<std::shared_ptr<ads::IntersitialAdBase>()> create;
    /// Whatever makes the network able to show (a no-op for most).
    std::function<void(rt::ScriptedProvider&)> ready = [](rt::ScriptedProvider&) {};
    /// The network's way of saying it showed nothing; for some it is the answer to the show call,
    /// so it is set before the request.
    std::function<void(rt::ScriptedProvider&)> fail;
    bool failsBeforeTheRequest = false;
    /// The network's way of saying it showed the advert (empty: it has none).
    std::function<void(rt::ScriptedProvider&)> shown;

    ~ScriptedAdNetwork() { rt::ExtensionRegistry::unregister(extensionId); }
    ScriptedAdNetwork() = default;
    ScriptedAdNetwork(const ScriptedAdNetwork&) = delete;
    ScriptedAdNetwork& operator=(const ScriptedAdNetwork&) = delete;

    static std::unique_ptr<ScriptedAdNetwork> make(const std::string& kind) {
        auto n = std::make_unique<ScriptedAdNetwork>();
        auto status = [](std::string code, std::string level = {}) {
            return [code, level](rt::ScriptedProvider& sdk) { sdk.emitStatus(code, level); };
        };
        auto answer = [](std::string call, rt::Value value) {
            return [call, value](rt::ScriptedProvider& sdk) { sdk.answer(call, value); };
        };
        if (kind == "admob") {
            n->set("admob", ads::AdMobAd::kExtensionId, [] { return ads::AdMobAd::create(); });
            n->sdk->answer("isSupported", true);
            n->fail = status("failedToReceiveAd", "no fill");
            n->shown = status("screenPresented");
        } else if (kind == "adbudiz") {
            n->set("adbudiz", ads::AdBudizAd::kExtensionId, [] { return ads::AdBudizAd::create(); });
            n->fail = status("didFailToShowAd", "NO_FILL");
            n->shown = status("didShowAd");
        } else if (kind == "fusebox") {
            n->set("fusebox", ads::FuseBoxAd::kExtensionId, [] { return ads::FuseBoxAd::create(); });
            n->ready = status("SessionStartReceived");
            // A negative answer and then the not-available status, as the network sends them.
            n->fail = [](rt::ScriptedProvider& sdk) {
                sdk.emitStatus("adAvailabilityResponse", R"({"available":false,"error":3,"zone":"z"})");
                sdk.emitStatus("AdAvailabilityRequestAdNotAvialable", "");
            };
            n->shown = status("adAvailabilityResponse", R"({"available":true,"error":0})");
        } else if (kind == "gamehouse") {
            n->set("gamehouse", ads::GameHouseAd::kExtensionId, [] { return ads::GameHouseAd::create(); });
            n->sdk->answer("isSupported", true);
            n->sdk->answer("present", "Presented");
            n->fail = answer("present", "NotPresented");
            n->failsBeforeTheRequest = true;
        } else if (kind == "chartboost") {
            n->set("chartboost", ads::ChartBoostAd::kExtensionId, [] { return ads::ChartBoostAd::create(); });
            n->fail = status("didFailToLoadInterstitial", "Default");
            n->shown = status("didShowInterstitial", "Default");
        } else if (kind == "heyzap") {
            n->set("heyzap", ads::HeyzapAd::kExtensionId, [] { return ads::HeyzapAd::create(); });
            n->fail = status("adFailed");
            n->shown = status("adShown");
        } else if (kind == "mobilecore") {
            n->set("mobilecore", ads::MobileCoreAd::kExtensionId, [] { return ads::MobileCoreAd::create(); });
            n->fail = status("OFFERWALL", "OFFERWALL_SHOW_ERROR");
        } else if (kind == "applovin") {
            n->set("applovin", ads::ApplovinAd::kExtensionId, [] { return ads::ApplovinAd::create(); });
            n->ready = status("adLoad", R"({"success":true,"type":"rewardedVideo"})");
            n->fail = status("adLoad", R"({"success":false,"type":"interstitial","error":204})");
            n->shown = status("adLoad", R"({"success":true,"type":"interstitial"})");
        } else if (kind == "vungle") {
            n->set("vungle", ads::VungleAd::kExtensionId, [] { return ads::VungleAd::create(); });
            n->sdk->answer("isSupported", true);
            n->sdk->answer("isAdAvailable", true);
            n->fail = answer("isAdAvailable", false);
            n->failsBeforeTheRequest = true;
            n->shown = status("adStarted");
        } else if (kind == "mediabrix") {
            n->set("vungle", ads::MediaBrixAd::kExtensionId, [] {
                auto p = ads::MediaBrixAd::create();
                p->init();
                return std::static_pointer_cast<ads::IntersitialAdBase>(p);
            });
            // Only the rewarded zone is loaded by the provider; the interstitial zone is ready only
            // when the network says so by itself.
            n->ready = [](rt::ScriptedProvider& sdk) {
                sdk.emitStatus("onStarted", "");
                sdk.emitStatus("onAdReady", "Android_Rewards");
            };
            n->fail = [](rt::ScriptedProvider&) {};  // the interstitial zone never reported ready
            n->failsBeforeTheRequest = true;
        }
        return n;
    }

    /// The rewarded networks' outcome reports.
    void reward() {
        if (name == "applovin") sdk->emitStatus("reward", R"({"outcome":"validated","currency":"coins","amount":5})");
        if (extensionId == ads::VungleAd::kExtensionId) sdk->emitStatus("adViewed", R"({"watched":30,"length":30})");
        if (extensionId == ads::MediaBrixAd::kExtensionId) {
            sdk->emitStatus("onAdRewardConfirmation", "Android_Rewards");
            sdk->emitStatus("onAdClosed", "Android_Rewards");
        }
    }
    void noReward() {
        if (name == "applovin") sdk->emitStatus("reward", R"({"outcome":"declined"})");
        if (extensionId == ads::VungleAd::kExtensionId) sdk->emitStatus("adViewed", R"({"watched":3,"length":30})");
        if (extensionId == ads::MediaBrixAd::kExtensionId) sdk->emitStatus("onAdClosed", "Android_Rewards");
    }

private:
    void set(std::string n, std::string id, std::function<std::shared_ptr<ads::IntersitialAdBase>()> make) {
        name = std::move(n);
        extensionId = std::move(id);
        sdk = rt::ScriptedProvider::install(extensionId);
        create = std::move(make);
    }
};

}  // namespace adtest
