// The single entry point for full-screen adverts of outside networks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apis/PublisherServices.h"

namespace brindlecove::zkgamewrapper::adservices {

class IntersitialAdBase;

/// Created by the first registration: it then asks the publisher's network-weights service which
/// networks to use, with the orientation known at that moment. This build keeps the providers and
/// the request; picking networks by weight comes with the advert requests.
///   IntersitialAdManager::includeAdProvider(provider);
class IntersitialAdManager {
public:
    static constexpr const char* kHostSetting = apis::PublisherServices::kGameDataSetting;
    static bool usePromoline;

    static std::shared_ptr<IntersitialAdManager> getInstance();
    static bool exists() { return instance_ != nullptr; }
    static void includeAdProvider(const std::shared_ptr<IntersitialAdBase>& provider);
    static void showBackupAd();
    static void reset();

    const std::shared_ptr<IntersitialAdBase>& defaultProvider() const { return defaultProvider_; }
    const std::vector<std::shared_ptr<IntersitialAdBase>>& adProviders() const { return adProviders_; }
    /// The address of the one network-weights request of the run.
    const std::string& weightsRequest() const { return weightsRequest_; }
    double adSkipCount() const { return adSkipCount_; }

    IntersitialAdManager();

private:
    static std::shared_ptr<IntersitialAdManager> instance_;
    std::shared_ptr<IntersitialAdBase> defaultProvider_;
    std::vector<std::shared_ptr<IntersitialAdBase>> adProviders_;
    std::string weightsRequest_;
    double adSkipCount_ = 0;
};

}  // namespace brindlecove::zkgamewrapper::adservices
