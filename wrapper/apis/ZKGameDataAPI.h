// Client of the publisher's statistics service.
#pragma once

#include <string>

#include "rt/core/Value.h"
#include <vector>

namespace brindlecove::apis {

/// Class-level client: `init` once at start-up, then `logStat(code, data)` per statistic. Each
/// statistic is one GET of "<data host>/api/logStat?game_id=..&device=..&context=..&stat=..[&data=..]".
///   ZKGameDataAPI::init(appId, ReferralExtension::getDeviceID(), ctx->getPlatformName(), false);
///   ZKGameDataAPI::logStat(36, KUDI::getKUDI());
class ZKGameDataAPI {
public:
    ZKGameDataAPI() = delete;
    static constexpr const char* kHostSetting = "dataHost";
    static constexpr int STAT_HANDLE_URL = 6;

    static void init(const std::string& gameId, const std::string& deviceId, const std::string& context,
                     bool comboGame = false);
    /// Raises rt::Error "GameData API not initialized" before `init`.
    static void logStat(int code, const std::string& data = {});
    /// The same, answering `onSuccess` with the reply object or `onError` with an error object (a
    /// reply with an "error" field, a failed or unreadable reply, or no service address).
    static void logStat(int code, const std::string& data, rt::Value onSuccess, rt::Value onError);
    /// The e-mail subscription: "<data host>/api/subscribe?game_id=..&device=..&context=..&email=..[&name=..]".
    static void subscribe(const std::string& email, const std::string& name, rt::Value onSuccess, rt::Value onError);

    static bool initialised() { return initialised_; }
    static const std::string& gameId() { return gameId_; }
    static const std::string& deviceId() { return deviceId_; }
    static const std::string& context() { return context_; }
    static bool comboGame() { return comboGame_; }
    /// Addresses of the statistics of this run, oldest first (what the network layer sends).
    static const std::vector<std::string>& requests() { return requests_; }
    static void reset();

private:
    static bool initialised_;
    static bool comboGame_;
    static std::string gameId_, deviceId_, context_;
    static std::vector<std::string> requests_;
};

}  // namespace brindlecove::apis
