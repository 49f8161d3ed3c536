// The single entry point for full-screen adverts of outside networks.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apis/PublisherServices.h"
#include "rt/core/Value.h"

namespace rt {
class ErrorEvent;
class URLLoader;
}  // namespace rt

namespace brindlecove::zkgamewrapper::adservices {

class IntersitialAdBase;

/// Created by the first registration: it then asks the publisher's network-weights service which
/// networks to use. Each advert request picks a network by those weights (or uniformly in mode
/// "all"), and a provider whose network fails asks for the next one, at most five times.
///   IntersitialAdManager::includeAdProvider(provider);     // from each provider's set-up
///   IntersitialAdManager::showAd("gameStart");             // from the host
///   IntersitialAdManager::showBackupAd(*this);             // from a provider whose network failed
/// A failure or a shown advert counts only when it comes from the attempt the current request is
/// waiting on: a report from an older attempt, or one after the request was served, skipped or
/// switched off, never brings up an advert nobody asked for.
class IntersitialAdManager : public std::enable_shared_from_this<IntersitialAdManager> {
public:
    static constexpr const char* kHostSetting = apis::PublisherServices::kGameDataSetting;
    /// How long the weights reply may take before the run stays on the rule before weights.
    static constexpr double kWeightsWaitMs = 30000;
    static constexpr int kMaxBackups = 5;
    static constexpr int kBackupDraws = 100;
    /// Set by the promoline provider: it takes every advert request.
    static bool& usePromoline;

    static std::shared_ptr<IntersitialAdManager> getInstance();
    static bool exists() { return cls().instance != nullptr; }
    static void reset();

    static void includeAdProvider(const std::shared_ptr<IntersitialAdBase>& provider);
    /// One advert request.
    static void showAd(const std::string& location);
    /// `from`'s network could not show the advert it was asked for: the next network is tried.
    static void showBackupAd(const IntersitialAdBase& from);
    /// `from`'s network showed its advert: the request is served and later failures are ignored.
    static void adShown(const IntersitialAdBase& from);
    static void gameEnd();
    static void receiveGameState(const std::string& state);
    static bool isRewardedVideoAvailable();
    static void requestRewardedVideo();
    /// A rewarded video's outcome, "rewardVideoComplete" or "rewardVideoFail", to the game.
    static void notifyGame(const std::string& message);

    /// A network name by the weights (empty: no name, which leads to the default provider).
    std::string selectNetwork();
    std::shared_ptr<IntersitialAdBase> getNetworkByName(const std::string& name);
    /// The tickets of a list of weight entries, for the providers registered now; raises rt::Error
    /// when an entry is not an object.
    std::vector<std::string> ticketsOf(const rt::Value& entries) const;
    /// Reads a weights reply; the whole reply is taken or none of it.
    void readWeights(const std::string& text);

    const std::shared_ptr<IntersitialAdBase>& defaultProvider() const { return defaultProvider_; }
    const std::vector<std::shared_ptr<IntersitialAdBase>>& adProviders() const { return adProviders_; }
    /// The address of the one network-weights request of the run.
    const std::string& weightsRequest() const { return weightsRequest_; }
    double adSkipCount() const { return adSkipCount_; }
    int adCount() const { return adCount_; }
    const std::string& networkMode() const { return networkMode_; }
    bool weightsReady() const { return weightsReady_; }
    const std::vector<std::string>& privateWeights() const { return privateWeights_; }
    const std::vector<std::string>& defaultWeights() const { return defaultWeights_; }
    const std::shared_ptr<IntersitialAdBase>& currentNetwork() const { return currentNetwork_; }

    IntersitialAdManager();

private:
    /// The class-level state, reset as one.
    struct ClassLevel {
        std::shared_ptr<IntersitialAdManager> instance;
        bool usePromoline = false;
    };
    static ClassLevel& cls();
    void requestWeights();
    void weightsArrived();
    void weightsFailed(rt::ErrorEvent& error);
    void weightsLate();
    void request(const std::string& location);
    void fallBack();
    void attempt(const std::shared_ptr<IntersitialAdBase>& provider);
    std::shared_ptr<IntersitialAdBase> rewardedVideoProvider();
    void track(const std::string& view) const;
    bool isRegistered(const std::string& name) const;

    std::shared_ptr<IntersitialAdBase> defaultProvider_;
    std::string networkMode_ = "admob";
    bool weightsReady_ = false;
    std::shared_ptr<rt::URLLoader> jsonLoader_;
    int weightsTimer_ = 0;
    std::string lastLocation_;
    int backupCount_ = 0;
    int adCount_ = 0;
    double adSkipCount_ = 0;
    std::vector<std::string> privateWeights_{"admob"};
    std::vector<std::string> defaultWeights_{"admob"};
    bool useDefaultWeights_ = false;
    bool usePackageWeights_ = false;
    std::vector<std::string> failedNetworks_;
    std::shared_ptr<IntersitialAdBase> currentNetwork_;
    // The provider whose outcome the current request waits on; null once it is served or ended.
    const IntersitialAdBase* waitingOn_ = nullptr;
    std::shared_ptr<IntersitialAdBase> rewardedVideoProvider_;
    std::vector<std::shared_ptr<IntersitialAdBase>> adProviders_;
    std::string weightsRequest_;
};

}  // namespace brindlecove::zkgamewrapper::adservices
