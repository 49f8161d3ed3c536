/*
 * Builds the store context of a run. fromSetting picks a factory from a table by the setting's
 * value; the factory takes a base context from make, changes the link handler or the switches
 * where its store differs, and ends with commonSetup. That step derives the advert addresses from
 * the platform and posts the reading of the direct links to the runtime. The links therefore
 * arrive after the factory has returned, and findDirectLink finds nothing until then.
 */
#include "zkgamewrapper/AppContext.h"

#include <cmath>
#include <map>
#include <tuple>

#include "rt/core/Bound.h"
#include "rt/core/Log.h"
#include "rt/xml/Xml.h"
#include "rt/core/Runtime.h"
#include "rt/core/Value.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/ApplicationFolder.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/PlatformType.h"
#include "zkgamewrapper/urlHandlers/NabiURLHandler.h"
#include "zkgamewrapper/urlHandlers/NookURLHandler.h"
#include "zkgamewrapper/urlHandlers/SnappCloudURLHandler.h"
#include "zkgamewrapper/urlHandlers/StandardURLHandler.h"
#include "zkgamewrapper/urlHandlers/iOSURLHandler.h"

namespace brindlecove::zkgamewrapper {

namespace {

// Public store hosts; the paths and query keys after them are fixed by the stores.
const char* kAmazonLink = "https://www.amazon.com/gp/mas/dl/android?p=";
const char* kGooglePlayLink = "https://play.google.com/store/apps/details?id=";
const char* kOperaLink = "https://apps.opera.com/en_ua/?package=";
const char* kSynapsyLink = "https://download.synapsy.net/dadizeved/apk/";

}  // namespace

// Sets defaults that a factory may then override; an unset more-games host becomes an empty
// string.
AppContext::Ptr AppContext::make(int platform, std::string defaultLink) {
    auto c = std::make_shared<AppContext>();
    c->platform = platform;
    c->urlHandler = std::make_shared<urlHandlers::StandardURLHandler>();
    c->defaultDirectLink = std::move(defaultLink);
    c->moreGamesBaseURL = ALSettings::getSetting(kMoreGamesHostSetting).value_or("");
    return c;
}

// Needs the platform to be set, because its name goes into both advert addresses: "googleplay"
// gives "ads/adverts-googleplay.xml". Without a web host setting, inGameAdURL starts at
// "/selector".
void AppContext::commonSetup() {
    auto name = getPlatformName();
    inGameAdURL = ALSettings::getSetting(kWebHostSetting).value_or("") + "/selector/ads/?d=" + name;
    localAdURL = "ads/adverts-" + name + ".xml";
    // Cleared before the runtime check, so the list is empty, not stale, when there is no runtime
    // to load it.
    directLinks.clear();
    auto* runtime = rt::Runtime::currentOrNull();
    if (!runtime) return;
    // The file arrives later, like any load: a lookup before then sees the empty list.
    runtime->post(rt::bound(this, [](AppContext& self) {
        auto text = ApplicationFolder::read("directLinks.xml");
        if (!text) {
            DebugLog::textDebug("Error loading direct link XML.");
            return;
        }
        self.readDirectLinks(*text);
    }));
}

// Adds the links of the section named after this context's platform and passes over the other
// sections. It appends without clearing, which commonSetup has done beforehand.
void AppContext::readDirectLinks(const std::string& xmlText) {
    DebugLog::textDebug("links loaded");
    // A broken file still yields the elements before the fault; they are kept.
    std::string fault;
    auto doc = rt::XmlDocument::parseUpToFault(xmlText, &fault);
    // A document can come back together with a fault, so both are checked.
    bool whole = doc && fault.empty();
    if (doc) {
        if (auto section = doc->root().child(getPlatformName())) {
            for (const auto& link : section.children("link")) {
                std::string uri = link.attr("uri");
                // In a broken file the element cut off carries no address; it is not a link.
                if (!whole && uri.empty()) continue;
                // The stored link already carries the referrer, so a caller of findDirectLink that
                // appended it again would double it.
                if (useReferrerInDirectLinks_) uri = appendReferrer(uri);
                directLinks.emplace_back(link.attr("name"), uri);
            }
        }
    }
    if (!whole) DebugLog::textDebug("Could not parse direct link xml data.");
}

// The %3D is an encoded equals sign, which keeps utm_source and its value inside the single
// referrer parameter.
std::string AppContext::appendReferrer(const std::string& link) {
    return link + (link.find('?') == std::string::npos ? "?" : "&") + "referrer=utm_source%3D" +
           ALSettings::applicationId();
}

std::optional<std::string> AppContext::findDirectLink(const std::string& packageId) const {
    for (auto& l : directLinks) {
        if (l.packageName() == packageId) return l.link();
    }
    return std::nullopt;
}

std::pair<std::optional<int>, std::optional<int>> AppContext::desktopWindowSize() {
    // A size that is not a number keeps the window as it is.
    auto size = [](const char* key) -> std::optional<int> {
        auto v = ALSettings::getSetting(key);
        if (!v) return std::nullopt;
        double n = rt::parseNumber(*v);
        // The range is checked before the cast, as converting a double that does not fit an int is
        // undefined. So 0.5 and 20000 are refused, while 800.9 becomes 800.
        if (!std::isfinite(n) || n < 1 || n > 16384) return std::nullopt;
        return static_cast<int>(n);
    };
    // Each side is judged alone: a bad height still lets a good width through.
    return {size("wid"), size("hei")};
}

std::string AppContext::getPlatformName() const { return PlatformType::platformToString(platform); }

AppContext::Ptr AppContext::desktopContext() {
    auto c = make(PlatformType::DESKTOP, kAmazonLink);
    // This flag makes AppController open the test console.
    c->testing = true;
    c->commonSetup();
    return c;
}

AppContext::Ptr AppContext::nookContext() {
    // No store link is passed, so defaultDirectLink is "NA".
    auto c = make(PlatformType::NOOK);
    c->urlHandler = std::make_shared<urlHandlers::NookURLHandler>();
    c->commonSetup();
    return c;
}

AppContext::Ptr AppContext::amazonContext() {
    auto c = make(PlatformType::AMAZON, kAmazonLink);
    c->commonSetup();
    return c;
}

AppContext::Ptr AppContext::appWorldContext() {
    auto c = make(PlatformType::APPWORLD);
    c->commonSetup();
    return c;
}

AppContext::Ptr AppContext::nabiContext() {
    auto c = make(PlatformType::NABI);
    c->urlHandler = std::make_shared<urlHandlers::NabiURLHandler>();
    c->commonSetup();
    return c;
}

AppContext::Ptr AppContext::arkContext() {
    auto c = make(PlatformType::ARK);
    c->useMoreGames = false;
    c->commonSetup();
    return c;
}

AppContext::Ptr AppContext::mobil8Context() {
    auto c = make(PlatformType::MOBILE8);
    c->useMoreGames = false;
    c->commonSetup();
    return c;
}

AppContext::Ptr AppContext::operaContext() {
    auto c = make(PlatformType::OPERA, kOperaLink);
    c->commonSetup();
    return c;
}

AppContext::Ptr AppContext::mobirooContext() {
    // Reports the Ark platform, but keeps the more-games page that Ark turns off.
    auto c = make(PlatformType::ARK);
    c->commonSetup();
    return c;
}

AppContext::Ptr AppContext::meepContext() {
    auto c = make(PlatformType::MEEP, "meepstore://details?id=");
    c->commonSetup();
    return c;
}

AppContext::Ptr AppContext::tstoreContext() {
    auto c = make(PlatformType::TSTORE);
    c->commonSetup();
    return c;
}

AppContext::Ptr AppContext::synapsyContext() {
    auto c = make(PlatformType::SYNAPSY, kSynapsyLink);
    c->commonSetup();
    return c;
}

AppContext::Ptr AppContext::googlePlayContext() {
    auto c = make(PlatformType::GOOGLEPLAY, kGooglePlayLink);
    // readDirectLinks looks at this flag when the posted load runs, so it must be set before
    // control returns to the runtime loop.
    c->useReferrerInDirectLinks_ = true;
    c->commonSetup();
    return c;
}

AppContext::Ptr AppContext::snappCloudContext() {
    auto c = make(PlatformType::SNAPPCLOUD);
    c->urlHandler = std::make_shared<urlHandlers::SnappCloudURLHandler>();
    c->commonSetup();
    return c;
}

AppContext::Ptr AppContext::iOSContext() {
    auto c = make(PlatformType::IOS);
    c->urlHandler = std::make_shared<urlHandlers::iOSURLHandler>();
    c->commonSetup();
    return c;
}

AppContext::Ptr AppContext::samsungContext() {
    auto c = make(PlatformType::SAMSUNG, "samsungapps://ProductDetail/");
    c->commonSetup();
    return c;
}

AppContext::Ptr AppContext::fromSetting(const std::optional<std::string>& ctxValue) {
    struct Row {
        Ptr (*factory)();
        const char* line;
    };
    // The rows hold factory pointers, so only the chosen context is built and only one load of the
    // links is posted. Some keys share a factory and differ just in the log line: "appebee" gets
    // the Google Play context, referrer included.
    static const std::map<std::string, Row> table = {
        {"nook", {&nookContext, "Nook Context"}},
        {"nookhub", {&nookContext, "NookHub Context"}},
        {"amazon", {&amazonContext, "Amazon Context"}},
        {"appworld", {&appWorldContext, "AppWorld Context"}},
        {"nabi", {&nabiContext, "Nabi Context"}},
        {"googleplay", {&googlePlayContext, "Google Context"}},
        {"tstore", {&tstoreContext, "tStore Context"}},
        {"appebee", {&googlePlayContext, "appebee Context"}},
        {"ark", {&arkContext, "Ark Context"}},
        {"meep", {&meepContext, "Meep Context"}},
        {"mobil8", {&mobil8Context, "Mobil8 Context"}},
        {"opera", {&operaContext, "Opera Context"}},
        {"synapsy", {&synapsyContext, "Synapsy"}},
        {"mobiroo", {&mobirooContext, "Ark Context"}},
        {"samsung", {&samsungContext, "Samsung Context"}},
        {"desktop", {&desktopContext, "Desktop Context"}},
        {"snappcloud", {&snappCloudContext, "SnappCloud Context Created"}},
        {"ios", {&iOSContext, "iOS Context Created"}},
    };
    auto it = ctxValue ? table.find(*ctxValue) : table.end();
    // Covers both an absent and an unknown value. This fallback does not read the window size
    // settings, unlike an explicit "desktop".
    if (it == table.end()) {
        auto c = desktopContext();
        DebugLog::textDebug("Unkown Context");
        return c;
    }
    auto c = it->second.factory();
    DebugLog::textDebug(it->second.line);
    // Dereferencing is valid here, because an empty ctxValue has already returned above.
    if (*ctxValue == "desktop") std::tie(c->windowWidth, c->windowHeight) = desktopWindowSize();
    return c;
}

}  // namespace brindlecove::zkgamewrapper
