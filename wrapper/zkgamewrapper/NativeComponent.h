// An outside component that the start-up asks about and drives by name (rate prompt, analytics,
// local notifications, audio enhancement), reached through its native extension.
#pragma once

#include <memory>
#include <string>

#include "rt/core/Value.h"

namespace rt {
class ExtensionContext;
}

namespace brindlecove::zkgamewrapper {

///   NativeComponent flurry(NativeComponent::kFlurry);
///   flurry.call("startSession", {key});   // raises rt::Error when the extension is missing
class NativeComponent {
public:
    static constexpr const char* kRateBox = "com.brindlecove.ratebox";
    static constexpr const char* kMobileServices = "com.brindlecove.mobileservices";
    static constexpr const char* kFlurry = "com.flurry.analytics";
    static constexpr const char* kGoogleAnalytics = "com.google.analytics";
    static constexpr const char* kDolby = "com.dolby.audio";

    explicit NativeComponent(std::string extensionId);
    /// True when the extension exists and its "isSupported" answers true.
    bool isSupported();
    /// Raises rt::Error when the extension is missing or the call fails.
    rt::Value call(const std::string& name, const rt::Args& args = {});

private:
    std::string id_;
    std::shared_ptr<rt::ExtensionContext> context_;
};

}  // namespace brindlecove::zkgamewrapper
