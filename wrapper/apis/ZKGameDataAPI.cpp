#include "apis/ZKGameDataAPI.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "rt/core/ClassState.h"
#include "rt/core/Error.h"
#include "rt/net/URLLoader.h"
#include "rt/net/URLRequest.h"
#include "rt/net/UrlEncoding.h"
#include "zkgamewrapper/ALSettings.h"

namespace brindlecove::apis {

bool ZKGameDataAPI::initialised_ = false;
bool ZKGameDataAPI::comboGame_ = false;
std::string ZKGameDataAPI::gameId_, ZKGameDataAPI::deviceId_, ZKGameDataAPI::context_;
std::vector<std::string> ZKGameDataAPI::requests_;
static const rt::ClassReset resetAll([] { ZKGameDataAPI::reset(); });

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
                      "/api/logStat?game_id=" + rt::encodeURIComponent(gameId_) +
                      "&device=" + rt::encodeURIComponent(deviceId_) +
                      "&context=" + rt::encodeURIComponent(context_) + "&stat=" + std::to_string(code);
    if (!data.empty()) url += "&data=" + rt::encodeURIComponent(data);
    requests_.push_back(url);
    // Without a service address (tests, a bare descriptor) the statistic stays unsent.
    if (!zkgamewrapper::ALSettings::has(kHostSetting)) return;
    // Failures without a caller's callback are dropped without a trace; the loader keeps itself
    // alive until its last event.
    rt::URLLoader::create()->load(rt::URLRequest(url));
}

void ZKGameDataAPI::reset() {
    initialised_ = comboGame_ = false;
    gameId_.clear();
    deviceId_.clear();
    context_.clear();
    requests_.clear();
}

}  // namespace brindlecove::apis
