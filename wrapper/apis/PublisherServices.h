// The publisher's web services: every one the wrapper talks to, each at a base address that is a
// descriptor setting.
#pragma once

#include <optional>
#include <string>

namespace brindlecove::apis {

enum class PublisherService { GameData, VirtualCurrency, DeviceStore, AdvertSelector, MoreGames, PromotionPartner };

/// One row per service. A service whose setting is absent or empty is not reached at all, so a
/// descriptor that names none (the desktop one) talks to no outside host.
///   if (auto base = PublisherServices::baseAddress(PublisherService::GameData)) get(*base +
///   "/api/logStat?...");
struct PublisherServices {
    static constexpr const char* kGameDataSetting = "dataHost";
    static constexpr const char* kVirtualCurrencySetting = "coinsHost";
    static constexpr const char* kDeviceStoreSetting = "dsoHost";
    static constexpr const char* kAdvertSelectorSetting = "webHost";
    static constexpr const char* kMoreGamesSetting = "moreGamesHost";
    /// Not the publisher's: the promotion partner's install notification, reached the same way.
    static constexpr const char* kPromotionPartnerSetting = "partnerHost";

    struct Row {
        PublisherService service;
        const char* setting;
        /// What is asked of it, for the reader; the requests themselves are built by their clients.
        const char* requests;
    };
    static constexpr Row kTable[] = {
        {PublisherService::GameData, kGameDataSetting,
         "GET /api/network, GET /api/logStat and /api/subscribe, POST /api/logInstall, GET "
         "/daily_level/<game>/, "
         "the page /newsfeed/<platform>/<feed>"},
        {PublisherService::VirtualCurrency, kVirtualCurrencySetting, "GET /api/<method>"},
        {PublisherService::DeviceStore, kDeviceStoreSetting,
         "GET /, POST /, POST /event, each with the dso-kudi, dso-package and dso-ctx headers"},
        {PublisherService::AdvertSelector, kAdvertSelectorSetting, "GET /selector/ads/"},
        {PublisherService::MoreGames, kMoreGamesSetting, "the more-games page, shown in a web view"},
        {PublisherService::PromotionPartner, kPromotionPartnerSetting,
         "POST /web_services/google_play_notification.php (an https base)"},
    };

    static const Row& row(PublisherService service);
    /// The setting's value without a trailing "/", or nothing when it is absent or empty.
    static std::optional<std::string> baseAddress(PublisherService service);
    /// The base address followed by `path`, or nothing when the base is not set.
    static std::optional<std::string> address(PublisherService service, const std::string& path);
};

}  // namespace brindlecove::apis
