#include "apis/ZKGameDataAPI.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "rt/Error.h"
#include "rt/UrlEncoding.h"
#include "zkgamewrapper/ALSettings.h"

namespace brindlecove::apis {

bool ZKGameDataAPI::initialised_ = false;
bool ZKGameDataAPI::comboGame_ = false;
std::string ZKGameDataAPI::gameId_, ZKGameDataAPI::deviceId_, ZKGameDataAPI::context_;
std::vector<std::string> ZKGameDataAPI::requests_;

void ZKGameDataAPI::init(const std::string& gameId, const std::string& deviceId, const std::string& context,
                         bool comboGame) {
    gameId_ = gameId;
    deviceId_ = deviceId;
    context_ = context;
    comboGame_ = comboGame;
    initialised_ = true;
}

void ZKGameDataAPI::logStat(int code, const std::string& data) {
    if (!initialised_) throw rt::Error("GameData API not initialized");
    std::string url = zkgamewrapper::ALSettings::getSetting(kHostSetting).value_or("") +
                      "/api/logStat?game_id=" + rt::encodeURIComponent(gameId_) + "&device=" + rt::encodeURIComponent(deviceId_) +
                      "&context=" + rt::encodeURIComponent(context_) + "&stat=" + std::to_string(code);
    if (!data.empty()) url += "&data=" + rt::encodeURIComponent(data);
    // Sent by the network layer once it is in the build; failures without a callback are dropped.
    requests_.push_back(std::move(url));
}

void ZKGameDataAPI::reset() {
    initialised_ = comboGame_ = false;
    gameId_.clear();
    deviceId_.clear();
    context_.clear();
    requests_.clear();
}

}  // namespace brindlecove::apis
