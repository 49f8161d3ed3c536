// Interstitial and rewarded adverts of MediaBrix, which registers under the network name "vungle".
#pragma once

#include <memory>

#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace brindlecove::zkgamewrapper::adservices {

/// Two steps, both inside the start-up's one guard: `create` obtains the network (raising
/// rt::Error without its extension) and registers still without a name; `init` must follow.
class MediaBrixAd : public IntersitialAdBase {
public:
    static std::shared_ptr<MediaBrixAd> create();
    MediaBrixAd();
    void init();
    void showAd(const std::string& location) override;

private:
    std::shared_ptr<rt::ExtensionContext> ctx_;
};

}  // namespace brindlecove::zkgamewrapper::adservices
