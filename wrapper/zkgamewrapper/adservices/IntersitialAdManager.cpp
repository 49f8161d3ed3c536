/*
 * Chooses an outside network for each full-screen advert and moves on to another when that one
 * fails. The first use creates the single manager, which requests the network weights; a good
 * reply becomes lists of tickets, and until then the name "admob" is used. A request clears the
 * previous attempt's state, picks a provider and records it in waitingOn_, and the provider's
 * later report either ends the request or leads into fallBack. Rewarded videos take a separate
 * path, by availability instead of weights. The list of providers is shared by both paths and is
 * reshuffled by registrations and rewarded-video searches.
 */
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

#include <cmath>
#include <utility>

#include "ZKGameWrapper.h"
#include "kmr/kudi/KUDI.h"
#include "kmr/net/DeviceSharedObject.h"
#include "rt/core/Bound.h"
#include "rt/core/ClassState.h"
#include "rt/core/Error.h"
#include "rt/core/LoadOutcome.h"
#include "rt/core/Log.h"
#include "rt/core/Object.h"
#include "rt/core/Runtime.h"
#include "rt/json/Json.h"
#include "rt/net/URLLoader.h"
#include "rt/net/URLRequest.h"
#include "rt/core/UrlEncoding.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/AppContext.h"
#include "zkgamewrapper/AppController.h"
#include "zkgamewrapper/DebugLog.h"
#include "kmr/intents/KMRPromolineANE.h"
#include "zkgamewrapper/NativeComponent.h"
#include "zkgamewrapper/Utility.h"
#include "zkgamewrapper/WrapperState.h"
#include "zkgamewrapper/adservices/IntersitialAdBase.h"

namespace brindlecove::zkgamewrapper::adservices {

namespace {
constexpr const char* kTag = "IntersitialAdManager";

void debug(const std::string& line) { DebugLog::textDebug(line); }

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ",") + n;
    return out;
}

/// Index of a uniform draw over `size` places.
size_t draw(size_t size) {
    // The size must not be zero, or size - 1 would wrap round; callers test for an empty list
    // first. With three places a random value of 0.5 gives floor(1.5), place 1. The next line
    // keeps a value that rounds up to the size inside the list.
    auto i = static_cast<size_t>(std::floor(Utility::random().next() * static_cast<double>(size)));
    return i < size ? i : size - 1;
}
}  // namespace

// A function-local static is built on first use, so the usePromoline reference below can bind to
// it during static initialisation.
IntersitialAdManager::ClassLevel& IntersitialAdManager::cls() {
    static ClassLevel c;
    return c;
}
bool& IntersitialAdManager::usePromoline = cls().usePromoline;
// The reset stops the manager's weights request before the state goes.
static const rt::ClassReset resetInstance([] { IntersitialAdManager::reset(); });

IntersitialAdManager::IntersitialAdManager() {
    debug("Intersitial Ad Manager Created");
    if (auto ask = ALSettings::getSetting("ask")) adSkipCount_ = rt::parseNumber(*ask);
    // Raises only a count of exactly zero: with "qui" on, a missing "ask" skips one request, while
    // an "ask" of 3 still skips three.
    if (ALSettings::is("qui", "true") && adSkipCount_ == 0) adSkipCount_ = 1;
}

std::shared_ptr<IntersitialAdManager> IntersitialAdManager::getInstance() {
    // The instance is stored before the weights are requested. The constructor alone sends
    // nothing, so a manager made directly stays on the name "admob" unless readWeights is called
    // on it.
    if (!cls().instance) {
        cls().instance = std::make_shared<IntersitialAdManager>();
        cls().instance->requestWeights();  // its listeners need the manager owned
    }
    return cls().instance;
}

void IntersitialAdManager::reset() {
    if (cls().instance) {
        // The loader and the timer both call back into this manager, so they are stopped while it
        // is still reachable.
        if (cls().instance->jsonLoader_) cls().instance->jsonLoader_->close();
        if (auto* runtime = rt::Runtime::currentOrNull(); runtime && cls().instance->weightsTimer_)
            runtime->clearTimeout(cls().instance->weightsTimer_);
    }
    // The old state lives until the end of this function, so the manager is released only after
    // cls() already holds fresh values.
    [[maybe_unused]] ClassLevel old = std::exchange(cls(), ClassLevel{});  // in place: the names stay bound
}

// --- the weights ---------------------------------------------------------------------------------

void IntersitialAdManager::requestWeights() {
    auto ctx = WrapperState::ctx;
    // Every value is encoded, so no id can change what the request asks for.
    auto query = "/api/network?c=" + rt::encodeURIComponent(ctx ? ctx->getPlatformName() : "desktop") +
                 "&o=" + rt::encodeURIComponent(WrapperState::ORIENTATION) +
                 "&p=" + rt::encodeURIComponent(ALSettings::applicationId()) + "&d=";
    auto device = kmr::kudi::KUDI::getKUDI();
    // The address may be absent. The request text is still built and kept, with an empty host, so
    // weightsRequest() and the log show what would have been asked.
    auto base = apis::PublisherServices::baseAddress(apis::PublisherService::GameData);
    auto host = base.value_or("");
    weightsRequest_ = host + query + rt::encodeURIComponent(device);
    // The device id names the device: the log shows only its first characters.
    debug("ad provider request:" + host + query + rt::maskSecret(device));
    auto* runtime = rt::Runtime::currentOrNull();
    // Leaving here keeps weightsReady_ false, and selectNetwork then answers networkMode_, still
    // "admob", for the whole run. If no such provider is registered, getNetworkByName gives the
    // first one registered.
    if (!base || !runtime) {
        debug("No network weights service: adverts go to admob, else the first network registered.");
        return;
    }
    jsonLoader_ = rt::URLLoader::create();
    // Listeners go on before the load starts, so no outcome can come before there is someone to
    // hear it.
    rt::listenLoad(*jsonLoader_, this, &IntersitialAdManager::weightsArrived, &IntersitialAdManager::weightsFailed);
    try {
        jsonLoader_->load(rt::URLRequest(weightsRequest_));
    } catch (const std::exception& e) {
        // A load that throws has no reply to wait for: the loader is dropped and no timer is
        // started.
        jsonLoader_.reset();
        debug("error receiving json data");
        rt::logWarning(kTag, std::string("weights request not sent: ") + e.what());
        return;
    }
    weightsTimer_ = runtime->setTimeout(rt::bound(this, &IntersitialAdManager::weightsLate), kWeightsWaitMs);
}

void IntersitialAdManager::weightsArrived() {
    if (auto* runtime = rt::Runtime::currentOrNull(); runtime && weightsTimer_) runtime->clearTimeout(weightsTimer_);
    weightsTimer_ = 0;
    // Taking the loader out of the member marks the request as finished, while the local keeps it
    // alive until its data has been read.
    auto loader = std::exchange(jsonLoader_, nullptr);
    if (loader) readWeights(loader->data().toString());
}

// A failed request changes none of the weights, so choosing goes on as it did before the reply was
// due.
void IntersitialAdManager::weightsFailed(rt::ErrorEvent&) {
    if (auto* runtime = rt::Runtime::currentOrNull(); runtime && weightsTimer_) runtime->clearTimeout(weightsTimer_);
    weightsTimer_ = 0;
    jsonLoader_.reset();
    debug("error receiving json data");
}

void IntersitialAdManager::weightsLate() {
    weightsTimer_ = 0;
    // No loader means the reply or an error has already been dealt with, and there is nothing to
    // give up.
    if (!jsonLoader_) return;
    // A reply this late is not waited for: the run stays on the rule before weights.
    jsonLoader_->close();
    jsonLoader_.reset();
    debug("Network weights did not arrive: adverts go to admob, else the first network registered.");
}

bool IntersitialAdManager::isRegistered(const std::string& name) const {
    for (const auto& p : adProviders_)
        if (p->networkName == name) return true;
    return false;
}

// Turns weights into a list where a uniform draw is a weighted one. "admob" with weight 2 and
// "default" with weight 1 give admob, admob, default, so admob comes up two times in three. An
// entry of the wrong shape throws, which readWeights catches to refuse the whole reply.
std::vector<std::string> IntersitialAdManager::ticketsOf(const rt::Value& entries) const {
    std::vector<std::string> tickets;
    if (!entries.isList()) throw rt::Error("weight entries are not a list", rt::errors::kTypeCoercion);
    for (const auto& entry : *entries.asList()) {
        if (!entry.isObject()) throw rt::Error("a weight entry is not an object", rt::errors::kTypeCoercion);
        auto name = entry.get("network").toString();
        auto raw = entry.get("weight");
        // A missing or null weight counts as 0 and yields no ticket, as does a negative one.
        double weight = raw.isNullish() ? 0 : raw.toNumber();
        // The cap limits both the length of the list and one network's share: 250 gives 100
        // tickets, the same as 100.
        if (weight > 100) weight = 100;
        // "default" needs no provider of that name, since selectNetwork reads it in the package
        // list as a move to the default list. Other names must be registered when the reply is
        // read; a provider added later gets no tickets from it.
        if (name != "default" && !isRegistered(name)) continue;
        // One ticket per counter value below the weight: 2.5 gives 3, not-a-number none.
        for (int counter = 0; counter < weight; ++counter) tickets.push_back(name);
    }
    return tickets;
}

void IntersitialAdManager::readWeights(const std::string& text) {
    debug("Ad Network jsonReady." + rt::summarizeText(text));
    // Read whole into locals first: a reply that fails part-way changes nothing.
    std::string parseError;
    auto reply = rt::parseJson(text, &parseError);
    if (!reply.isObject()) {
        rt::logWarning(kTag, "error getting needed information from json data: the reply is not a JSON object");
        return;
    }
    auto network = reply.get("network");
    // The network name is the one required field, because it becomes the mode; both weight lists
    // may be left out.
    if (!network.isString() || network.asString().empty()) {
        rt::logWarning(kTag, "error getting needed information from json data: the reply names no network");
        return;
    }
    // An absent list and an empty one differ: absent leaves its use flag and old tickets alone,
    // while empty switches the list on with nothing in it.
    std::optional<std::vector<std::string>> packageTickets, defaultTickets;
    try {
        if (auto list = reply.get("packageNetworkWeights"); !list.isNullish()) packageTickets = ticketsOf(list);
        if (auto list = reply.get("defaultNetworkWeights"); !list.isNullish()) defaultTickets = ticketsOf(list);
    } catch (const std::exception& e) {
        rt::logWarning(kTag, std::string("error getting needed information from json data: ") + e.what());
        return;
    }
    // From here on nothing is refused. The mode may be "all", which makes request() draw among the
    // providers, or a network name to use when no list decides.
    networkMode_ = network.asString();
    if (packageTickets) {
        usePackageWeights_ = true;
        privateWeights_ = std::move(*packageTickets);
        debug("Private Weights Count:" + std::to_string(privateWeights_.size()));
        debug("Private Network Selection:" + joined(privateWeights_));
    }
    if (defaultTickets) {
        useDefaultWeights_ = true;
        defaultWeights_ = std::move(*defaultTickets);
        debug("Default Weights Count:" + std::to_string(defaultWeights_.size()));
        debug("Default Network Selection:" + joined(defaultWeights_));
    }
    debug("Network mode is:" + networkMode_);
    weightsReady_ = true;
}

// --- choosing --------------------------------------------------------------------------------------

std::string IntersitialAdManager::selectNetwork() {
    // Only readWeights changes networkMode_, so this answer is "admob" until a reply has been
    // taken.
    if (!weightsReady_) {
        debug("We haven't gotten our network weights yet. We default to Admob.");
        return networkMode_;
    }
    debug("selectNetwork()");
    bool drewDefault = false;
    // An empty package list is passed over as if it had not been sent. With the tickets admob,
    // default and a random value of 0.7, floor(1.4) gives place 1, "default", and the choice moves
    // on to the default list.
    if (usePackageWeights_ && !privateWeights_.empty()) {
        debug("looking in package specific list.");
        auto i = draw(privateWeights_.size());
        debug("Picking: " + std::to_string(i) + " out of:" + std::to_string(privateWeights_.size()));
        if (privateWeights_[i] != "default") {
            debug("selected:" + privateWeights_[i]);
            return privateWeights_[i];
        }
        drewDefault = true;
    }
    if (useDefaultWeights_) {
        debug("looking in default list.");
        // The empty name normally matches no provider, so getNetworkByName answers with the
        // default one.
        if (defaultWeights_.empty()) return {};
        const auto& ticket = defaultWeights_[draw(defaultWeights_.size())];
        debug("selected:" + ticket);
        return ticket;
    }
    // Reached when no default list was sent. A drawn "default" is passed on as a name, which leads
    // to the default provider unless one is registered under it; otherwise the mode itself is the
    // name.
    return drewDefault ? "default" : networkMode_;
}

// The result is null only when nothing matches and no provider has been registered; request()
// rules that out before it asks.
std::shared_ptr<IntersitialAdBase> IntersitialAdManager::getNetworkByName(const std::string& name) {
    for (const auto& p : adProviders_) {
        if (p->networkName == name) {
            debug("found network");
            return p;
        }
    }
    debug("network not found, using default");
    return defaultProvider_;
}

// --- requests --------------------------------------------------------------------------------------

void IntersitialAdManager::includeAdProvider(const std::shared_ptr<IntersitialAdBase>& provider) {
    auto self = getInstance();
    // Taken before the shuffle, so the default is the first provider registered, wherever it ends
    // up in the list. A second registration of the same provider is not filtered out.
    if (!self->defaultProvider_) self->defaultProvider_ = provider;
    self->adProviders_.push_back(provider);
    Utility::shuffleKnuth(self->adProviders_);
}

void IntersitialAdManager::showAd(const std::string& location) { getInstance()->request(location); }

void IntersitialAdManager::request(const std::string& location) {
    backupCount_ = 0;
    lastLocation_ = location;
    failedNetworks_.clear();
    waitingOn_ = nullptr;  // whatever an earlier attempt reports from now on is not this request's
    // The count may be fractional: 2.5 goes to 1.5, 0.5 and -0.5, so three requests are skipped.
    // Skipped requests do not raise adCount_, while those stopped further down do.
    if (adSkipCount_ > 0) {
        debug("Skipping ad because of ad skip count:" + rt::numberToString(adSkipCount_));
        adSkipCount_ -= 1;
        return;
    }
    ++adCount_;
    if (auto store = kmr::net::DeviceSharedObject::instance()) {
        auto data = store->data();
        if (data && data->get("air." + ALSettings::applicationId() + "_disableAds").toString() == "true") {
            debug("Ads disabled by the power of the dragon!");
            return;
        }
    }
    // Promoline bypasses the providers, and waitingOn_ stays null, so a late failure from one of
    // them cannot start a fallback here.
    if (usePromoline) {
        debug("KMR Promoline Ads");
        kmr::intents::KMRPromolineANE::showAd();
        return;
    }
    debug("ShowAd Request. Ad Number:" + std::to_string(adCount_));
    // Everything below needs at least one provider: draw() needs a place to choose, and
    // currentNetwork_ is used without a null test.
    if (adProviders_.empty()) {
        debug("No Ad Providers Available");
        return;
    }
    if (networkMode_ == "all") {
        debug("number of providers:" + std::to_string(adProviders_.size()));
        auto i = draw(adProviders_.size());
        debug("pick num:" + std::to_string(i));
        currentNetwork_ = adProviders_[i];
    } else {
        auto name = selectNetwork();
        debug("selecting network.  Trying for:" + name);
        currentNetwork_ = getNetworkByName(name);
    }
    // Tracked before the attempt, because a network that fails at once can change currentNetwork_
    // before attempt() returns.
    track("AdCalled-" + currentNetwork_->networkName);
    attempt(currentNetwork_);
}

void IntersitialAdManager::attempt(const std::shared_ptr<IntersitialAdBase>& provider) {
    waitingOn_ = provider.get();  // set first: a network may fail inside its own showAd
    // A failure reported inside this call runs fallBack and the next attempt nested within it, so
    // waitingOn_ may name another provider, or none, on return.
    provider->showAd(lastLocation_);
}

void IntersitialAdManager::showBackupAd(const IntersitialAdBase& from) {
    auto self = getInstance();
    if (!self->currentNetwork_) return;
    // Compared by address, not by name: two providers sharing a network name are still told apart.
    if (self->waitingOn_ != &from) {
        debug("Ignoring a failure of " + from.networkName + ": no advert of it is awaited now.");
        return;
    }
    self->fallBack();
}

void IntersitialAdManager::adShown(const IntersitialAdBase& from) {
    auto self = getInstance();
    // A late report from an earlier provider leaves the wait for the current one in place.
    if (self->waitingOn_ == &from) self->waitingOn_ = nullptr;
}

void IntersitialAdManager::fallBack() {
    debug("showing backup ad. provider count:" + std::to_string(backupCount_));
    failedNetworks_.push_back(currentNetwork_->networkName);
    ++backupCount_;
    // Each pass raises the count, so passes six and up give up. This also bounds the recursion
    // below, where a skipped provider calls fallBack again.
    if (backupCount_ > kMaxBackups) {
        debug("Unable to show an ad");
        waitingOn_ = nullptr;
        return;
    }
    // Draws again until a name comes up that has not failed. The limit is needed because the draw
    // may have nothing else to offer: before the weights arrive it gives "admob" each time, so
    // once that has failed all 100 draws are used up and the list is tried instead.
    for (int i = 0; i < kBackupDraws; ++i) {
        auto name = selectNetwork();
        bool failed = false;
        for (const auto& f : failedNetworks_) {
            if (f != name) continue;
            debug("Network:" + name + " has already failed.  Trying for another.");
            failed = true;
        }
        if (!failed) {
            currentNetwork_ = getNetworkByName(name);
            attempt(currentNetwork_);
            return;
        }
    }
    // The count doubles as the place in the provider list, so the list is left once the count
    // reaches its size.
    if (backupCount_ < static_cast<int>(adProviders_.size())) {
        auto provider = adProviders_[static_cast<size_t>(backupCount_)];
        ++backupCount_;
        debug("selected:" + provider->networkName);
        if (provider->networkName == networkMode_) {
            debug("This the primary network.  Selecting another.");
            fallBack();
            return;
        }
        // Taken by its place in the list: its own failure continues this walk.
        attempt(provider);
        return;
    }
    debug("no more backup ad providers.");
    // With nobody awaited, further failure reports are ignored until the next request makes an
    // attempt.
    waitingOn_ = nullptr;
}

void IntersitialAdManager::track(const std::string& view) const {
    auto wrapper = ZKGameWrapper::instance();
    if (!wrapper || !wrapper->trackingGame) return;
    auto ana = ALSettings::getSetting("ana");
    if (!ana) return;
    // Tracking is a side matter: an exception is logged here so that the advert or video that
    // follows still goes ahead.
    try {
        NativeComponent analytics(NativeComponent::kGoogleAnalytics);
        if (analytics.isSupported()) analytics.call("trackScreenView", {*ana, view});
    } catch (const std::exception& e) {
        rt::logWarning(kTag, std::string("screen view not sent: ") + e.what());
    }
}

// Only makes sure the manager exists; if this is the first use, it also sends the weights request.
void IntersitialAdManager::gameEnd() { getInstance(); }

void IntersitialAdManager::receiveGameState(const std::string& state) {
    auto self = getInstance();
    debug("IntersitialAdManager::receiveGameState : " + state);
    if (auto gta = ALSettings::getSetting("gta")) {
        size_t start = 0;
        bool listed = false;
        // Compares whole comma-separated entries without trimming. For "win,lose" the entries
        // start at 0 and 4, then start becomes 9, past the size of 8, and the loop ends. In "win,
        // lose" the second entry keeps its space and does not match "lose".
        while (start <= gta->size()) {
            auto end = gta->find(',', start);
            if (end == std::string::npos) end = gta->size();
            listed = listed || gta->compare(start, end - start, state) == 0;
            start = end + 1;
        }
        // An automatic advert is an ordinary request, so the skip count and the disable flag apply
        // to it. It goes out before the providers hear of the state.
        if (listed) self->request(state + "_autoAd");
    }
    auto providers = self->adProviders_;  // a provider may register nothing, but keep the walk stable
    for (const auto& p : providers) p->receiveGameState(state);
}

// --- rewarded videos -------------------------------------------------------------------------------

std::shared_ptr<IntersitialAdBase> IntersitialAdManager::rewardedVideoProvider() {
    debug("getRewardedVideoProvider");
    // The shuffle makes the first available provider a random pick. It reorders the same list that
    // fallBack walks by place.
    Utility::shuffleKnuth(adProviders_);
    for (const auto& p : adProviders_) {
        if (p->isRewardedVideoAvailable()) {
            debug("found:" + p->networkName);
            return p;
        }
    }
    return nullptr;
}

bool IntersitialAdManager::isRewardedVideoAvailable() {
    auto self = getInstance();
    // The pick is kept so that a request following this question goes to the provider that said
    // yes, not to a new random one.
    self->rewardedVideoProvider_ = self->rewardedVideoProvider();
    return self->rewardedVideoProvider_ ? self->rewardedVideoProvider_->isRewardedVideoAvailable() : false;
}

void IntersitialAdManager::requestRewardedVideo() {
    auto self = getInstance();
    debug("IntersitialAdManager::requestRewardedVideo");
    if (!self->rewardedVideoProvider_) self->rewardedVideoProvider_ = self->rewardedVideoProvider();
    // Taking the pick out makes it good for one video; the next request searches again unless
    // availability is asked first.
    auto provider = std::exchange(self->rewardedVideoProvider_, nullptr);
    if (!provider) {
        debug("No rewarded video providers found");
        // The game hears of the failure here because there is no provider to report one.
        notifyGame("rewardVideoFail");
        return;
    }
    self->track("ShowRewardedVideoCalled-" + provider->networkName);
    provider->showRewardedVideo();
}

void IntersitialAdManager::notifyGame(const std::string& message) {
    debug("To the game:" + message);
    // Without a controller the message is only logged; it is not kept for later.
    if (auto controller = WrapperState::appController) controller->notifyGame(message);
}

}  // namespace brindlecove::zkgamewrapper::adservices
