// The adverts of one feed, of which one at a time is shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rt/display/Sprite.h"
#include "zkgamewrapper/urlHandlers/IURLHandler.h"

namespace rt {
class XmlNode;
}

namespace brindlecove::zkgamewrapper::adservices {

class Advert;

/// Builds one advert per element, in order, and shows index 0. Indexes wrap both ways; an advert
/// whose picture failed is passed over (and left the moment it fails while shown).
///   auto rotator = AdvertRotator::create(elements, ctx->urlHandler, gameId);
///   rotator->nextAdvert();
class AdvertRotator : public rt::Sprite {
public:
    static std::shared_ptr<AdvertRotator> create(const std::vector<rt::XmlNode>& adverts,
                                                 std::shared_ptr<urlHandlers::IURLHandler> urlHandler,
                                                 std::string gameId);
    AdvertRotator(std::shared_ptr<urlHandlers::IURLHandler> urlHandler, std::string gameId);
    std::string className() const override { return "AdvertRotator"; }

    /// Below 0 is the last index, at or beyond the count is 0; adverts that failed are passed over
    /// going forwards.
    void showAdvert(int index);
    void nextAdvert();
    void previousAdvert();
    void dispose();

    int currentIndex() const { return currentIndex_; }
    const std::vector<std::shared_ptr<Advert>>& adverts() const { return adverts_; }
    std::shared_ptr<Advert> currentAdvert() const { return currentAd_; }

private:
    void step(int from, int direction);
    void advertFailed();

    std::vector<std::shared_ptr<Advert>> adverts_;
    std::shared_ptr<Advert> currentAd_;
    int currentIndex_ = 0;
    std::shared_ptr<urlHandlers::IURLHandler> urlHandler_;
    std::string gameId_;
};

}  // namespace brindlecove::zkgamewrapper::adservices
