// The store context of the run: platform, link handler, store links and the store's switches.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apis/PublisherServices.h"
#include "zkgamewrapper/AppPurchasePageLinks.h"
#include "zkgamewrapper/urlHandlers/IURLHandler.h"

namespace brindlecove::zkgamewrapper {

/// Built once by one of the factories (chosen from setting `ctx` by `fromSetting`) and kept as
/// `ZKGameWrapper::ctx`. Each factory starts loading "directLinks.xml" from the application folder;
/// the list fills when the file has arrived, never inside the factory.
///   auto ctx = AppContext::fromSetting(ALSettings::getSetting("ctx"));
///   ctx->getPlatformName() == "googleplay";  ctx->findDirectLink("com.brindlecove.other")
class AppContext : public std::enable_shared_from_this<AppContext> {
public:
    using Ptr = std::shared_ptr<AppContext>;

    int platform = 0;
    std::shared_ptr<urlHandlers::IURLHandler> urlHandler;
    std::string defaultDirectLink = "NA";
    bool useMoreGames = true;
    bool testing = false;
    bool wrapperTapToResume = false;
    bool skipSplash = false;
    std::optional<std::string> developer;
    int yOffset = 0;
    std::string moreGamesBaseURL;
    std::string inGameAdURL;
    std::string localAdURL;
    std::vector<AppPurchasePageLinks> directLinks;
    /// Size of the first window, from `wid` and `hei` (context "desktop" only).
    std::optional<int> windowWidth, windowHeight;

    static Ptr desktopContext();
    static Ptr nookContext();
    static Ptr amazonContext();
    static Ptr appWorldContext();
    static Ptr nabiContext();
    static Ptr arkContext();
    static Ptr mobil8Context();
    static Ptr operaContext();
    static Ptr mobirooContext();
    static Ptr meepContext();
    static Ptr tstoreContext();
    static Ptr synapsyContext();
    static Ptr googlePlayContext();
    static Ptr snappCloudContext();
    static Ptr iOSContext();
    static Ptr samsungContext();

    /// The context for a `ctx` value (exact, case-sensitive; absent or unknown: desktop), with its
    /// debug log line written and, for "desktop", the window size read from `wid` and `hei`.
    static Ptr fromSetting(const std::optional<std::string>& ctxValue);

    /// The first window's size from settings `wid` and `hei` (each absent when unset or not a
    /// number); only the context "desktop" uses it.
    static std::pair<std::optional<int>, std::optional<int>> desktopWindowSize();

    std::string getPlatformName() const;
    bool useReferrerInDirectLinks() const { return useReferrerInDirectLinks_; }
    /// First direct link whose package name equals the id exactly.
    std::optional<std::string> findDirectLink(const std::string& packageId) const;
    /// `link` with the store's referrer "referrer=utm_source%3D" + application id, joined by "&"
    /// when the link already has a query and by "?" when it has none.
    static std::string appendReferrer(const std::string& link);
    /// Fills `directLinks` from the text of "directLinks.xml" (what the load does when it arrives).
    void readDirectLinks(const std::string& xmlText);

    /// Publisher hosts are settings of the descriptor, never literals here.
    static constexpr const char* kWebHostSetting = apis::PublisherServices::kAdvertSelectorSetting;
    static constexpr const char* kMoreGamesHostSetting = apis::PublisherServices::kMoreGamesSetting;

private:
    static Ptr make(int platform, std::string defaultLink = "NA");
    void commonSetup();
    bool useReferrerInDirectLinks_ = false;
};

}  // namespace brindlecove::zkgamewrapper
