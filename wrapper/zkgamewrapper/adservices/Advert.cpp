/*
 * Shows one picture that can be tapped. Creation reads the feed element, attaches the click
 * listener and starts the load, which ends in the loaded or the failed handler; these set the
 * flags that the owner can read. A tap is first recorded as a statistic and then passed to the URL
 * handler. Disposal takes the listeners off and closes the loader.
 */
#include "zkgamewrapper/adservices/Advert.h"

#include <cmath>

#include "apis/ZKGameDataAPI.h"
#include "rt/core/Error.h"
#include "rt/core/ErrorEvent.h"
#include "rt/core/Listen.h"
#include "rt/core/LoadOutcome.h"
#include "rt/core/Log.h"
#include "rt/core/Value.h"
#include "rt/display/Bitmap.h"
#include "rt/input/MouseEvent.h"
#include "rt/module/Loader.h"
#include "rt/core/UrlEncoding.h"
#include "rt/storage/Address.h"
#include "rt/util/Links.h"
#include "rt/xml/Xml.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/urlHandlers/SimpleURL.h"

namespace brindlecove::zkgamewrapper::adservices {

namespace {

// Setting `ads`: the pictures' scale, 1 when absent (or not a usable number).
double pictureScale() {
    auto ads = ALSettings::getSetting("ads");
    if (!ads) return 1;
    double scale = rt::parseNumber(*ads);
    // Zero, negative and non-finite values fall back to 1, so a bad setting cannot hide or mirror
    // the picture: "0.5" halves it, "-2" gives 1.
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

// A malformed percent escape makes the decoder throw; the text is then checked as it was written.
std::string decodedOrSame(const std::string& text) {
    try {
        return rt::decodeURIComponent(text);
    } catch (const rt::Error&) {
        return text;
    }
}

}  // namespace

std::shared_ptr<Advert> Advert::create(const rt::XmlNode& element,
                                       std::shared_ptr<urlHandlers::IURLHandler> urlHandler, std::string gameId) {
    auto advert = std::make_shared<Advert>(element.attr("id"), element.attr("imageUrl"), element.attr("link"),
                                           std::move(urlHandler), std::move(gameId));
    advert->setButtonMode(true);
    advert->setUseHandCursor(true);
    rt::listen(*advert, rt::MouseEvent::CLICK, advert.get(), &Advert::onTap);
    advert->loadImage();
    return advert;
}

Advert::Advert(std::string advertId, std::string picture, std::string target,
               std::shared_ptr<urlHandlers::IURLHandler> urlHandler, std::string game)
    : id(std::move(advertId)),
      imageUrl(std::move(picture)),
      link(std::move(target)),
      gameId(std::move(game)),
      urlHandler_(std::move(urlHandler)) {}

Advert::~Advert() {
    // Stops a load that is still running when the advert goes away without dispose().
    if (imageLoader_) imageLoader_->close();
}

// The dot check reads the decoded text, so "pics/%2e%2e/a.png" is refused like "pics/../a.png".
// Two dots inside a name, as in "a..b.png", are refused too.
bool Advert::pictureAddressAllowed(const std::string& url) {
    if (url.empty()) return false;
    // No way up and out, however it is written.
    if (decodedOrSame(url).find("..") != std::string::npos) return false;
    auto scheme = rt::urlScheme(url);
    if (scheme == "http" || scheme == "https") return rt::resolveAddress(url).kind == rt::Address::Kind::Remote;
    // A colon refuses the address even when no scheme was recognised, so "C:/a.png" cannot pass as
    // a package path.
    if (!scheme.empty() || url.find(':') != std::string::npos) return false;
    return rt::resolveAddress(url).kind == rt::Address::Kind::AppFile;
}

void Advert::loadImage() {
    // The loader and its listeners are made once; a second call reuses them, so one load is not
    // reported twice.
    if (!imageLoader_) {
        imageLoader_ = std::make_shared<rt::Loader>();
        rt::listenLoad(*imageLoader_->info(), this, &Advert::onPictureLoaded, &Advert::onPictureFailed);
    }
    // The scale is set on the loader because the picture itself does not exist yet.
    double scale = pictureScale();
    imageLoader_->setScaleX(scale);
    imageLoader_->setScaleY(scale);
    DebugLog::textDebug("loading ad");
    addChild(imageLoader_);
    imageLoader_->load(imageUrl);
}

void Advert::onPictureLoaded() {
    // Content that is not a bitmap still counts as loaded; it just cannot be smoothed.
    if (auto bitmap = std::dynamic_pointer_cast<rt::Bitmap>(imageLoader_->content())) {
        bitmap->setSmoothing(true);
    } else {
        DebugLog::textDebug("can't smooth ad");
    }
    loaded_ = true;
}

void Advert::onPictureFailed() {
    // The advert stays empty; the rotator passes over it.
    failed_ = true;
    setMouseEnabled(false);
    // failed_ must be set before this call: the rotator's handler asks failed() to decide whether
    // to move on.
    if (onFailed) onFailed();
}

void Advert::onTap() {
    if (failed_) return;
    // A statistic that cannot be sent is only logged, so the link still opens.
    try {
        apis::ZKGameDataAPI::logStat(apis::ZKGameDataAPI::STAT_ADVERT_FOLLOW, id);
    } catch (const std::exception& e) {
        rt::logWarning("InGameAd", std::string("advert statistic not sent: ") + e.what());
    }
    if (urlHandler_) urlHandler_->handleURL(urlHandlers::SimpleURL::parseString(link));
}

void Advert::dispose() {
    if (imageLoader_) {
        // The listeners come off before the close, so closing cannot report into an advert that is
        // being dropped.
        rt::unlistenLoad(*imageLoader_->info(), this, &Advert::onPictureLoaded, &Advert::onPictureFailed);
        imageLoader_->close();
    }
    rt::unlisten(*this, rt::MouseEvent::CLICK, this, &Advert::onTap);
    onFailed = nullptr;
}

}  // namespace brindlecove::zkgamewrapper::adservices
