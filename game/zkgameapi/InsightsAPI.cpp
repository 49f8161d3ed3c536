/*
 * Passes A/B-test and event requests to ZKGameAPI::apiCall by operation name and stores nothing,
 * so each query asks the host again.
 */
#include "zkgameapi/InsightsAPI.h"

#include "zkgameapi/ZKGameAPI.h"

namespace brindlecove::zkgameapi {

void InsightsAPI::init(const std::string& first, const std::string& second) {
    ZKGameAPI::apiCall("insightsInit", {rt::Value(first), rt::Value(second)});
}

void InsightsAPI::loadAB(const std::string& name) { ZKGameAPI::apiCall("insightsLoadAB", {rt::Value(name)}); }

void InsightsAPI::recordEvent(const std::string& name) {
    ZKGameAPI::apiCall("insightsEvent", {rt::Value(name)});
}

bool InsightsAPI::isABLoaded(const std::string& name) const {
    // A missing host or operation also reads as false, so false does not prove that the host knows
    // the test.
    return ZKGameAPI::apiCall("insightsIsABLoaded", {rt::Value(name)}).toBoolean();
}

std::optional<std::string> InsightsAPI::getABVariable(const std::string& first, const std::string& second,
                                                      const std::string& defaultValue) const {
    // The default is only handed to the host, never applied here: with no host, a default of
    // "blue" still gives none, and the caller must supply its own fallback.
    auto answer = ZKGameAPI::apiCall("insightsGetABVariable",
                                     {rt::Value(first), rt::Value(second), rt::Value(defaultValue)});
    return answer.isString() ? std::optional<std::string>(answer.asString()) : std::nullopt;
}

}  // namespace brindlecove::zkgameapi
