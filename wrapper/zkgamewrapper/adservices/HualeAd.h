// Interstitial adverts of Huale, network name "huale"; while it exists it takes every back key.
#pragma once

#include <memory>

#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace rt {
class Stage;
class KeyboardEvent;
}

namespace brindlecove::zkgamewrapper::adservices {

/// Network "com.huale.ane". Calls: "showAd"(mode 2: interstitial, position 102: game pass level),
/// "quit". It reports nothing back, so it never asks for another network. Without its network
/// the set-up fails, so the application keeps its own back key.
class HualeAd : public IntersitialAdBase {
public:
    static constexpr const char* kExtensionId = "com.huale.ane";
    /// Sets the provider up and registers it; raises rt::Error when its network cannot start.
    static std::shared_ptr<HualeAd> create();
    HualeAd();
    ~HualeAd() override;
    void showAd(const std::string& location) override;

private:
    void takeBackKey();
    void onKeyDown(rt::KeyboardEvent& key);
    std::shared_ptr<rt::ExtensionContext> ctx_;
    std::weak_ptr<rt::Stage> stage_;
};

}  // namespace brindlecove::zkgamewrapper::adservices
