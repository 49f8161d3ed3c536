/*
 * Loads an XML list of adverts, drops the entries it cannot use and gives the rest to a rotator
 * inside a scaled container on the stage. loadAndShowAd() starts with the remote selector or the
 * packaged list, and the packaged list also stands in when the selector gives nothing usable. One
 * loader serves both, and loadingLocal_ tells the callbacks which list they are handling. visible_
 * holds whether the banner is wanted, apart from whether its adverts have arrived. shutdownAd()
 * ends a placed banner for good.
 */
#include "zkgamewrapper/adservices/InGameAd.h"

#include "apis/ZKGameDataAPI.h"
#include "rt/core/ErrorEvent.h"
#include "rt/core/LoadOutcome.h"
#include "rt/core/Log.h"
#include "rt/display/Sprite.h"
#include "rt/display/Stage.h"
#include "rt/net/URLLoader.h"
#include "rt/net/URLRequest.h"
#include "rt/core/UrlEncoding.h"
#include "rt/util/Links.h"
#include "rt/xml/Xml.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/WrapperState.h"
#include "zkgamewrapper/adservices/Advert.h"
#include "zkgamewrapper/adservices/AdvertRotator.h"
#include "zkgamewrapper/urlHandlers/SystemOpener.h"

namespace brindlecove::zkgamewrapper::adservices {

namespace {

void textDebug(const std::string& message) { DebugLog::textDebug(message); }

bool isWebAddress(const std::string& address) {
    auto scheme = rt::urlScheme(address);
    return scheme == "http" || scheme == "https";
}

}  // namespace

InGameAd::InGameAd(std::shared_ptr<rt::Stage> stage, AppContext::Ptr context, std::string gameId)
    : stage_(stage), context_(std::move(context)), gameId_(std::move(gameId)) {
    log = [](const std::string& text, int level) {
        // 1 marks input that was refused and passed over: it shows where warnings do.
        auto at = level >= 2 ? rt::LogLevel::Error : level == 1 ? rt::LogLevel::Warning : rt::LogLevel::Debug;
        rt::log(at, "InGameAd", text);
    };
}

InGameAd::~InGameAd() {
    if (adLoader_) adLoader_->close();
}

// Scales from a design size of 1024 by 600, or 600 by 1024 when not landscape. A landscape stage
// of 2048 by 900 gives {2, 1.5}, so a banner placed at (100, 100) lands at (200, 150). Without the
// "noScaleForced" setting, positions and sizes stay as they are.
std::pair<double, double> InGameAd::containerScale(double stageWidth, double stageHeight) {
    if (!ALSettings::is("stg", "noScaleForced")) return {1, 1};
    bool landscape = WrapperState::ORIENTATION == "landscape";
    return {stageWidth / (landscape ? 1024 : 600), stageHeight / (landscape ? 600 : 1024)};
}

// The id is joined on with "&", so inGameAdURL has to carry a query already for "g" to be read as
// a parameter. Encoding keeps the id in one piece: "a&b" becomes "a%26b" and does not start
// another parameter.
std::string InGameAd::remoteAddress(const AppContext& context, const std::string& gameId) {
    return context.inGameAdURL + "&g=" + rt::encodeURIComponent(gameId);
}

void InGameAd::loadAndShowAd(int x, int y) {
    if (disposed_) return;
    auto stage = stage_.lock();
    if (container_ || !stage || !context_) {
        // Each placement makes a banner of its own; a second placement of this one is not taken.
        if (container_) log("this banner is already placed", 1);
        return;
    }
    auto [sx, sy] = containerScale(stage->stageWidth(), stage->stageHeight());
    container_ = std::make_shared<rt::Sprite>();
    container_->setName("InGameAd");
    container_->setX(x * sx);
    container_->setY(y * sy);
    container_->setScaleX(sx);
    container_->setScaleY(sy);
    // Set before the load starts, so onFeedLoaded() shows the banner by itself unless hideAd() is
    // called in between.
    visible_ = true;
    if (!context_->useMoreGames) {
        textDebug("loading:" + context_->localAdURL);
        log("loading:" + context_->localAdURL, 0);
        requestLocal();
    } else {
        requestRemote();
    }
}

void InGameAd::requestRemote() {
    std::string address = remoteAddress(*context_, gameId_);
    if (!isWebAddress(address)) {
        // No advert selector is configured for this build: the packaged list is all there is.
        textDebug("no advert selector configured; loading:" + context_->localAdURL);
        requestLocal();
        return;
    }
    textDebug("Loading Ad InGameAd: " + address);
    request(address);
}

// Runs at most once per banner. The flag keeps a packaged list that fails or holds nothing usable
// from being asked for again. loadingLocal_ has to be set before the request, because the
// callbacks read it to decide whether a fallback is left.
void InGameAd::requestLocal() {
    if (localRequested_) return;
    localRequested_ = true;
    loadingLocal_ = true;
    request(context_->localAdURL);
}

void InGameAd::request(const std::string& address) {
    // The listeners are attached only when the loader is made; attaching them again for the
    // fallback load could run the callbacks twice for one result.
    if (!adLoader_) {
        adLoader_ = rt::URLLoader::create();
        rt::listenLoad(*adLoader_, this, &InGameAd::onFeedLoaded, &InGameAd::onFeedError);
    }
    adLoader_->load(rt::URLRequest(address));
}

void InGameAd::onFeedLoaded() {
    if (disposed_ || !adLoader_) return;
    log("Ad Loaded successfully.", 0);
    std::string error;
    auto doc = rt::XmlDocument::parse(adLoader_->data().toString(), &error);
    if (!doc) {
        log(std::string(loadingLocal_ ? "the packaged advert list" : "the advert feed") + " is not XML: " + error, 1);
        noAdverts();
        return;
    }
    auto accepted = acceptedAdverts(doc->root().children("advert"));
    if (accepted.empty()) {
        noAdverts();
        return;
    }
    log("Creating ad rotator..", 0);
    adRotator_ = AdvertRotator::create(accepted, context_->urlHandler, gameId_);
    // The rotator goes in whether or not the banner shows now, so that a banner hidden during the
    // load shows its adverts on the next `showAd` and not before.
    container_->addChild(adRotator_);
    // A statistic that cannot be sent is only logged, so it does not keep the loaded adverts from
    // being shown below.
    try {
        apis::ZKGameDataAPI::logStat(apis::ZKGameDataAPI::STAT_ADVERT_VIEW);
    } catch (const std::exception& e) {
        log(std::string("advert statistic not sent: ") + e.what(), 1);
    }
    if (visible_) showAd();
}

void InGameAd::noAdverts() {
    // The packaged list stands in for a selector with nothing usable; after it the banner stays empty.
    if (!loadingLocal_) requestLocal();
}

// Keeps the feed's order but closes the gaps: if the second of three entries is dropped, the third
// becomes index 1 in the rotator. An entry needs both an allowed picture address and a link with a
// known scheme. An empty result makes the caller turn to noAdverts().
std::vector<rt::XmlNode> InGameAd::acceptedAdverts(const std::vector<rt::XmlNode>& entries) const {
    std::vector<rt::XmlNode> accepted;
    for (const auto& entry : entries) {
        std::string id = entry.attr("id");
        if (!Advert::pictureAddressAllowed(entry.attr("imageUrl"))) {
            log("advert \"" + id + "\" skipped: its picture is neither a web address nor a file of the application",
                1);
            continue;
        }
        std::string link = entry.attr("link");
        if (!urlHandlers::SystemOpener::knowsScheme(link)) {
            // The scheme alone: the rest of a link may carry an id or a token.
            auto scheme = rt::urlScheme(link);
            log("advert \"" + id + "\" skipped: " +
                    (scheme.empty() ? std::string("its link has no scheme")
                                    : "its link's scheme \"" + scheme + "\" is not one the stores use"),
                1);
            continue;
        }
        accepted.push_back(entry);
    }
    return accepted;
}

// Only a failed selector leads to another load; once the packaged list has failed too, the banner
// stays empty.
void InGameAd::onFeedError(rt::ErrorEvent& error) {
    if (disposed_) return;
    if (loadingLocal_) {
        textDebug("no packaged adverts at " + context_->localAdURL + ": " + error.text);
        return;
    }
    log("[ERROR] could not load ad from server. We will load local version.:" + error.text, 2);
    requestLocal();
}

void InGameAd::showNextAd() {
    if (disposed_) return;
    if (adRotator_) adRotator_->nextAdvert();
}

// May be called before the adverts have arrived: the wish is kept in visible_, and onFeedLoaded()
// calls this again once the rotator exists.
void InGameAd::showAd() {
    if (disposed_) return;
    visible_ = true;
    // The container goes up only once it has adverts to show.
    if (!container_ || !adRotator_) return;
    auto stage = stage_.lock();
    if (!stage) return;
    log("showingAd", 0);
    stage->addChildAt(container_, 1);
}

// Only takes the container off the stage. The container and its rotator are kept, so showAd() can
// put the same adverts back without a new load.
void InGameAd::hideAd() {
    if (disposed_) return;
    visible_ = false;
    if (!container_) return;
    log("hidingAd", 0);
    container_->removeFromParent();
}

void InGameAd::shutdownAd() {
    textDebug("shutting down ad");
    // A repeated call ends here, because the first one released container_.
    if (stage_.expired() || !container_) return;
    container_->removeFromParent();
    if (adLoader_) {
        // Detached before the loader is closed and the members are released, so a load still under
        // way does not call back into a banner that has lost its context and container.
        rt::unlistenLoad(*adLoader_, this, &InGameAd::onFeedLoaded, &InGameAd::onFeedError);
        adLoader_->close();
        adLoader_.reset();
    }
    context_.reset();
    container_.reset();
    stage_.reset();
    // From here on the public calls that load, show, hide or advance return at their first check.
    disposed_ = true;
    visible_ = false;
    if (adRotator_) {
        adRotator_->dispose();
        adRotator_.reset();
    }
}

}  // namespace brindlecove::zkgamewrapper::adservices
