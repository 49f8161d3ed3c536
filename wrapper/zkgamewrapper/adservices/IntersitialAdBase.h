// The base of every ad-network provider.
#pragma once

#include <memory>
#include <string>

namespace rt {
class ExtensionContext;
}

namespace brindlecove::zkgamewrapper::adservices {

/// A provider shows full-screen adverts of one network. Each provider's `create()` sets it up and
/// registers it with the ad manager as its last step, so a provider whose network fails to start
/// (an rt::Error out of `create`) is simply absent.
class IntersitialAdBase : public std::enable_shared_from_this<IntersitialAdBase> {
public:
    explicit IntersitialAdBase(std::string networkName);
    virtual ~IntersitialAdBase() = default;

    std::string networkName;
    bool supportsRewardedVideo = false;

    /// The base writes "Showing ad in location:..." and nothing else.
    virtual void showAd(const std::string& location);
    virtual void showRewardedVideo() {}
    virtual bool isRewardedVideoAvailable() { return false; }
    virtual void receiveGameState(const std::string& state) {}

protected:
    /// The network's extension context, or null when the network is not in this build.
    static std::shared_ptr<rt::ExtensionContext> openNetwork(const std::string& extensionId);
    /// As `openNetwork`, but a missing network fails the set-up with rt::Error.
    std::shared_ptr<rt::ExtensionContext> requireNetwork(const std::string& extensionId) const;
    /// Calls the network when it is there; a failed call is written to the debug log.
    void callNetwork(const std::shared_ptr<rt::ExtensionContext>& ctx, const std::string& name);
};

}  // namespace brindlecove::zkgamewrapper::adservices
