// The banner of the publisher's own adverts, at a point that the game or the picker names.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/xml/Xml.h"
#include "zkgamewrapper/AppContext.h"

namespace rt {
class Stage;
class Sprite;
class URLLoader;
class ErrorEvent;
}  // namespace rt

namespace brindlecove::zkgamewrapper::adservices {

class AdvertRotator;

/// One banner per placement. The feed comes from the advert selector (when the context uses the
/// more-games service) or from the packaged list "ads/adverts-<platform>.xml", which also stands in
/// for a selector that fails, answers no adverts or answers something that is not XML. The container
/// reaches the stage (at child index 1) once adverts have arrived and while the banner is meant to
/// show; a banner hidden while its feed or pictures load stays hidden until `showAd`.
///   auto ad = std::make_shared<InGameAd>(stage, ctx, ALSettings::applicationId());
///   ad->log = host.log;
///   ad->loadAndShowAd(100, 60);   ...   ad->showNextAd();   ...   ad->shutdownAd();
class InGameAd : public std::enable_shared_from_this<InGameAd> {
public:
    InGameAd(std::shared_ptr<rt::Stage> stage, AppContext::Ptr context, std::string gameId);
    ~InGameAd();

    /// Once per banner; nothing on a shut-down banner.
    void loadAndShowAd(int x, int y);
    void showNextAd();
    void showAd();
    void hideAd();
    /// The banner is dead afterwards, unless it had no stage or container yet.
    void shutdownAd();

    /// (text, level); by default the runtime's developer output. Each creator sets its own.
    std::function<void(const std::string&, int)> log;

    const std::string& gameId() const { return gameId_; }
    std::shared_ptr<rt::Sprite> container() const { return container_; }
    std::shared_ptr<AdvertRotator> adRotator() const { return adRotator_; }
    bool visible() const { return visible_; }
    bool disposed() const { return disposed_; }
    /// The container's scale for the stage and setting `stg`: (1, 1), or stage size over design size
    /// under "noScaleForced".
    static std::pair<double, double> containerScale(double stageWidth, double stageHeight);
    /// The remote feed's address for this context and game id (the game id encoded).
    static std::string remoteAddress(const AppContext& context, const std::string& gameId);

private:
    void requestRemote();
    void requestLocal();
    void request(const std::string& address);
    void onFeedLoaded();
    void onFeedError(rt::ErrorEvent& error);
    /// The feed's entries that pass the picture-address and link rules; the others are logged.
    std::vector<rt::XmlNode> acceptedAdverts(const std::vector<rt::XmlNode>& entries) const;
    void noAdverts();

    std::weak_ptr<rt::Stage> stage_;
    AppContext::Ptr context_;
    std::string gameId_;
    std::shared_ptr<rt::URLLoader> adLoader_;
    std::shared_ptr<rt::Sprite> container_;
    std::shared_ptr<AdvertRotator> adRotator_;
    bool visible_ = false;
    bool disposed_ = false;
    bool localRequested_ = false;
    bool loadingLocal_ = false;
};

}  // namespace brindlecove::zkgamewrapper::adservices
