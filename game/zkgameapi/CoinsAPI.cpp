/*
 * Forwards each coin operation to ZKGameAPI::apiCall under a fixed name and keeps no state, so the
 * calls need a host object but no created ZKGameAPI instance.
 */
#include "zkgameapi/CoinsAPI.h"

#include "zkgameapi/ZKGameAPI.h"

namespace brindlecove::zkgameapi {

void CoinsAPI::init(const std::string& appId, int gameId) {
    ZKGameAPI::apiCall("coinsInit", {rt::Value(appId), rt::Value(gameId)});
}

bool CoinsAPI::loggedIn() const { return ZKGameAPI::apiCall("coinsGetLoggedIn").toBoolean(); }

std::optional<std::string> CoinsAPI::username() const {
    auto answer = ZKGameAPI::apiCall("coinsGetUsername");
    // Any other kind of answer, including the empty value that apiCall gives for a missing host,
    // becomes none.
    return answer.isString() ? std::optional<std::string>(answer.asString()) : std::nullopt;
}

void CoinsAPI::grantCurrency(const std::string& currency, int amount, const std::string& reason,
                             const std::string& trigger, const rt::Value& ok, const rt::Value& fail) {
    // The host gets six arguments in this order even when ok and fail are left out, since they
    // then go as empty values.
    ZKGameAPI::apiCall("coinsGrant", {rt::Value(currency), rt::Value(amount), rt::Value(reason),
                                      rt::Value(trigger), ok, fail});
}

void CoinsAPI::spendCurrency(const std::string& currency, int amount, const std::string& reason,
                             const std::string& trigger, const rt::Value& ok, const rt::Value& fail) {
    ZKGameAPI::apiCall("coinsSpend", {rt::Value(currency), rt::Value(amount), rt::Value(reason),
                                      rt::Value(trigger), ok, fail});
}

}  // namespace brindlecove::zkgameapi
