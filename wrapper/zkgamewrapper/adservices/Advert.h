// One house advert: its picture and the link a tap opens.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "rt/display/Sprite.h"
#include "zkgamewrapper/urlHandlers/IURLHandler.h"

namespace rt {
class Loader;
class XmlNode;
}  // namespace rt

namespace brindlecove::zkgamewrapper::adservices {

/// Made by the rotator from one `advert` element of a feed. The picture starts loading at once; a
/// tap logs the advert-follow statistic with the advert's id and hands the link to the URL handler.
///   auto ad = Advert::create(element, ctx->urlHandler, gameId);
///   ad->onFailed = rt::bound(rotator, &AdvertRotator::advertFailed);
class Advert : public rt::Sprite {
public:
    static std::shared_ptr<Advert> create(const rt::XmlNode& element,
                                          std::shared_ptr<urlHandlers::IURLHandler> urlHandler, std::string gameId);
    Advert(std::string id, std::string imageUrl, std::string link,
           std::shared_ptr<urlHandlers::IURLHandler> urlHandler, std::string gameId);
    ~Advert() override;
    std::string className() const override { return "Advert"; }

    void loadImage();
    /// Stops the picture's load and the taps.
    void dispose();

    /// Whether a feed's picture address may be loaded: an http(s) address, or a path inside the
    /// application package (no "..", no "file:" or other scheme, no absolute path).
    static bool pictureAddressAllowed(const std::string& imageUrl);

    const std::string id;
    const std::string imageUrl;
    const std::string link;
    const std::string gameId;
    /// The picture could not be loaded (or was not a picture): nothing to see or tap.
    bool failed() const { return failed_; }
    bool loaded() const { return loaded_; }
    /// Told once when the picture has failed.
    std::function<void()> onFailed;

private:
    void onTap();
    void onPictureLoaded();
    void onPictureFailed();

    std::shared_ptr<urlHandlers::IURLHandler> urlHandler_;
    std::shared_ptr<rt::Loader> imageLoader_;
    bool failed_ = false;
    bool loaded_ = false;
};

}  // namespace brindlecove::zkgamewrapper::adservices
