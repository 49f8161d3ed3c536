// The base of every ad-network provider.
#pragma once

#include <memory>
#include <string>

#include "rt/core/Value.h"

namespace rt {
class ExtensionContext;
}

namespace brindlecove::zkgamewrapper::adservices {

/// A provider shows full-screen adverts of one network. Each provider's `create()` sets it up and
/// registers it with the ad manager as its last step, so a provider whose network fails to start
/// (an rt::Error out of `create`) is simply absent.
///
/// A network is reached only through its extension context: calls by name, and its notices as
/// "status" events on the loop (the code names the notice, the level carries its text, or a JSON
/// object where a notice has several values). Each provider's header lists its network's calls and
/// notices.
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
    /// Calls the network when it is there; a failed call is written to the debug log and gives
    /// undefined.
    rt::Value callNetwork(const std::shared_ptr<rt::ExtensionContext>& ctx, const std::string& name,
                          const rt::Args& args = {});
    /// As `callNetwork`, saying whether the call went through (false also without the network).
    bool callNetworkOk(const std::shared_ptr<rt::ExtensionContext>& ctx, const std::string& name,
                       const rt::Args& args = {});
    /// The network could not show the advert it was asked for.
    void failed();
    /// The network showed it.
    void shown();
    /// A rewarded video's outcome to the game.
    static void tellGame(const std::string& message);
    /// A notice's values: the JSON object in its level text, or undefined (with a log line).
    rt::Value noticeValues(const std::string& code, const std::string& level) const;
};

}  // namespace brindlecove::zkgamewrapper::adservices
