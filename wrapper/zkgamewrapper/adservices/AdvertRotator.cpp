/*
 * Holds a feed's adverts and keeps one of them as its display child. Direct choice, next, previous
 * and the failure callback all go through step(), which wraps the index, passes over failed
 * adverts and swaps the child. After disposal the list is empty and these calls do nothing.
 */
#include "zkgamewrapper/adservices/AdvertRotator.h"

#include "rt/core/Bound.h"
#include "rt/xml/Xml.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/Advert.h"

namespace brindlecove::zkgamewrapper::adservices {

std::shared_ptr<AdvertRotator> AdvertRotator::create(const std::vector<rt::XmlNode>& elements,
                                                     std::shared_ptr<urlHandlers::IURLHandler> urlHandler,
                                                     std::string gameId) {
    auto rotator = std::make_shared<AdvertRotator>(std::move(urlHandler), std::move(gameId));
    for (const auto& element : elements) {
        auto advert = Advert::create(element, rotator->urlHandler_, rotator->gameId_);
        // The load has already started by now. A failure before this line misses the callback, but
        // step() still sees it through failed().
        advert->onFailed = rt::bound(rotator, &AdvertRotator::advertFailed);
        rotator->adverts_.push_back(std::move(advert));
    }
    // Comes after the loop because step() wraps and skips over the whole list.
    rotator->showAdvert(0);
    return rotator;
}

AdvertRotator::AdvertRotator(std::shared_ptr<urlHandlers::IURLHandler> urlHandler, std::string gameId)
    : urlHandler_(std::move(urlHandler)), gameId_(std::move(gameId)) {}

void AdvertRotator::showAdvert(int index) { step(index, 1); }

void AdvertRotator::nextAdvert() {
    if (!adverts_.empty()) step(currentIndex_ + 1, 1);
}

void AdvertRotator::previousAdvert() {
    if (!adverts_.empty()) step(currentIndex_ - 1, -1);
}

// direction tells which way to go on past failed adverts. With three adverts and number 0 failed,
// going back from 1 lands on 2, and going forward from 2 lands on 1.
void AdvertRotator::step(int index, int direction) {
    int count = static_cast<int>(adverts_.size());
    if (count == 0) return;
    // Jumps to the other end and is no modulo: with three adverts -1 gives 2, while 3 and 7 both
    // give 0.
    auto wrap = [count](int i) { return i < 0 ? count - 1 : i >= count ? 0 : i; };
    index = wrap(index);
    // Pass over adverts whose picture failed; when all have, the one asked for stays (it shows nothing).
    for (int tries = 0; tries < count && adverts_[index]->failed(); ++tries) index = wrap(index + direction);
    if (currentAd_) removeChild(currentAd_);
    currentIndex_ = index;
    currentAd_ = adverts_[index];
    addChild(currentAd_);
}

// An advert that fails while not shown needs nothing here, as step() passes over it when its turn
// comes.
void AdvertRotator::advertFailed() {
    // The shown advert's picture failed: the next one that can show takes its place.
    if (currentAd_ && currentAd_->failed()) step(currentIndex_ + 1, 1);
}

void AdvertRotator::dispose() {
    DebugLog::textDebug("disposing ad rotator");
    removeFromParent();
    if (currentAd_) removeChild(currentAd_);
    // Each advert is disposed before the list lets go of it, so its load and taps stop even if
    // something else still holds it.
    for (auto& advert : adverts_) advert->dispose();
    adverts_.clear();
    currentAd_.reset();
    currentIndex_ = 0;
}

}  // namespace brindlecove::zkgamewrapper::adservices
