/*
 * Turns each call into one ZKGameAPI::apiCall with four positional arguments, the callbacks last;
 * the immediate result is dropped, so a reply can come only through ok and fail.
 */
#include "zkgameapi/GamedataAPI.h"

#include "zkgameapi/ZKGameAPI.h"

namespace brindlecove::zkgameapi {

void GamedataAPI::subscribe(const std::string& email, const std::string& name, const rt::Value& ok,
                            const rt::Value& fail) {
    ZKGameAPI::apiCall("gamedataSubscribeEmail", {rt::Value(email), rt::Value(name), ok, fail});
}

void GamedataAPI::logStat(int code, const std::string& data, const rt::Value& ok, const rt::Value& fail) {
    ZKGameAPI::apiCall("gamedataLogStat", {rt::Value(code), rt::Value(data), ok, fail});
}

}  // namespace brindlecove::zkgameapi
