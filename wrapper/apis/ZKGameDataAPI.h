// Client of the publisher's statistics service.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apis/APICall.h"
#include "apis/PublisherServices.h"

namespace brindlecove::apis {

/// Class-level client: `init` once at start-up, then `logStat(code, data)` per statistic. Each
/// statistic is one GET of "<data host>/api/logStat?game_id=..&device=..&context=..&stat=..[&data=..]".
/// In multi-game mode `comboGameLoaded` and `unloadComboGame` report each picked game and its play time.
///   ZKGameDataAPI::init(appId, ReferralExtension::getDeviceID(), ctx->getPlatformName(), false);
///   ZKGameDataAPI::logStat(36, KUDI::getKUDI());
class ZKGameDataAPI {
public:
    ZKGameDataAPI() = delete;
    static constexpr const char* kHostSetting = PublisherServices::kGameDataSetting;
    using Callback = APICall::Callback;

    static constexpr int STAT_APP_STARTED = 1;
    static constexpr int STAT_APP_ERROR = 2;
    static constexpr int STAT_MOREGAMES_OPEN = 3;
    static constexpr int STAT_MOREGAMES_FOLLOW_LINK = 4;
    static constexpr int STAT_ADVERT_FOLLOW = 5;
    static constexpr int STAT_HANDLE_URL = 6;
    static constexpr int STAT_OPEN_APP_PURCHASE_PAGE = 7;
    static constexpr int STAT_GAME_PLAY = 8;
    static constexpr int STAT_ADVERT_VIEW = 9;
    static constexpr int STAT_COMBOGAME_LOAD = 31;
    static constexpr int STAT_COMBOGAME_UNLOAD = 32;

    static void init(const std::string& gameId, const std::string& deviceId, const std::string& context,
                     bool comboGame = false);
    /// Raises rt::Error "GameData API not initialized" before `init`. The callbacks replace the
    /// request's default error report, also when they are empty.
    static std::shared_ptr<APICall> logStat(int code, const std::string& data = {}, Callback onSuccess = {},
                                            Callback onError = {});
    /// Same guard and callbacks; an empty name is not sent.
    static std::shared_ptr<APICall> subscribe(const std::string& email, const std::string& name = {},
                                              Callback onSuccess = {}, Callback onError = {});
    /// The same two with the game's own callbacks (functions of the bridge; anything else is none).
    static std::shared_ptr<APICall> logStat(int code, const std::string& data, const rt::Value& onSuccess,
                                            const rt::Value& onError);
    static std::shared_ptr<APICall> subscribe(const std::string& email, const std::string& name,
                                              const rt::Value& onSuccess, const rt::Value& onError);
    /// Multi-game mode only: statistic 31 for the game, whose id then goes with every statistic.
    static void comboGameLoaded(const std::string& gameId);
    /// Multi-game mode only, and only with a combo game loaded: statistic 32 with "id,seconds".
    static void unloadComboGame();
    /// A statistics reply is an error when it is an object holding `error`, whatever its value.
    static bool isError(const rt::Value& reply);

    static bool initialised() { return initialised_; }
    static const std::string& gameId() { return gameId_; }
    static const std::string& deviceId() { return deviceId_; }
    static const std::string& context() { return context_; }
    static bool comboGame() { return comboGame_; }
    /// Addresses of the statistics of this run, oldest first (what the network layer sends).
    static const std::vector<std::string>& requests() { return requests_; }
    static void reset();

private:
    static std::shared_ptr<APICall> call(const std::string& method, APICall::Pairs pairs, Callback onSuccess,
                                         Callback onError);
    // The class's fields in one struct: a reset makes a fresh one, so none can be forgotten.
    struct Fields {
        bool initialised = false;
        bool comboGame = false;
        bool comboLoaded = false;
        double comboStart = 0;
        std::string gameId, mainGameId, deviceId, context;
        std::vector<std::string> requests;
    };
    static Fields& fields();
    static bool& initialised_;
    static bool& comboGame_;
    static bool& comboLoaded_;
    static double& comboStart_;
    static std::string &gameId_, &mainGameId_, &deviceId_, &context_;
    static std::vector<std::string>& requests_;
};

}  // namespace brindlecove::apis
