// Pop-up adverts of the AppNext network, network name "appnext".
#pragma once

#include <memory>

#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace brindlecove::zkgamewrapper::adservices {

/// Network "com.appnext.ane". Calls: "init"(the AppNext id), "showPopup". It reports nothing back,
/// so it never asks for another network.
class AppNextAd : public IntersitialAdBase {
public:
    static constexpr const char* kExtensionId = "com.appnext.ane";
    /// Sets the provider up and registers it; raises rt::Error when its network cannot start.
    static std::shared_ptr<AppNextAd> create();
    AppNextAd();
    void showAd(const std::string& location) override;

private:
    std::shared_ptr<rt::ExtensionContext> ctx_;
};

}  // namespace brindlecove::zkgamewrapper::adservices
