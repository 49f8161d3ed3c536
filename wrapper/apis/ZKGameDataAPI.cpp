/*
 * Sends statistics and newsletter subscriptions to the game-data service, each marked with the
 * current game id, the device and the context. `init` must come first, as `call` throws without
 * it. In a combo game the current id switches to the loaded game and back to the main one on
 * unloading, so the id a request carries depends on when it is made. Script callers use overloads
 * that wrap their functions and join the same path.
 */
#include "apis/ZKGameDataAPI.h"

#include <cstdint>

#include "rt/core/ClassState.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/core/ModuleScope.h"
#include "rt/core/Object.h"
#include "rt/core/Runtime.h"

namespace brindlecove::apis {

ZKGameDataAPI::Fields& ZKGameDataAPI::fields() {
    static rt::ClassState<Fields> f;  // reset in place: the names below stay bound to it
    return *f;
}
bool& ZKGameDataAPI::initialised_ = fields().initialised;
bool& ZKGameDataAPI::comboGame_ = fields().comboGame;
bool& ZKGameDataAPI::comboLoaded_ = fields().comboLoaded;
double& ZKGameDataAPI::comboStart_ = fields().comboStart;
std::string& ZKGameDataAPI::gameId_ = fields().gameId;
std::string& ZKGameDataAPI::mainGameId_ = fields().mainGameId;
std::string& ZKGameDataAPI::deviceId_ = fields().deviceId;
std::string& ZKGameDataAPI::context_ = fields().context;
std::vector<std::string>& ZKGameDataAPI::requests_ = fields().requests;

namespace {

ZKGameDataAPI::Callback fromScript(const rt::Value& fn) {
    // Anything but a function becomes an empty callback, which the request skips when it
    // completes.
    if (!fn.isFunction()) return {};
    return [fn](const rt::Value& reply) { fn.call({reply}); };
}

}  // namespace

void ZKGameDataAPI::init(const std::string& gameId, const std::string& deviceId, const std::string& context,
                         bool comboGame) {
    // Both ids start equal; only `gameId_` changes while a combo game is loaded, and `mainGameId_`
    // is what it returns to.
    gameId_ = mainGameId_ = gameId;
    deviceId_ = deviceId;
    context_ = context;
    comboGame_ = comboGame;
    initialised_ = true;
}

// The mere presence of `error` makes a refusal here, even with a null value, which is stricter
// than the coin service's test.
bool ZKGameDataAPI::isError(const rt::Value& reply) {
    auto object = reply.asObject();
    return object && object->has("error");
}

std::shared_ptr<APICall> ZKGameDataAPI::call(const std::string& method, APICall::Pairs pairs,
                                             Callback onSuccess, Callback onError) {
    if (!initialised_) throw rt::Error("GameData API not initialized");
    // The common pairs go in front: logStat(7, "a") gives game_id, device, context, stat=7,
    // data=a, in that order.
    pairs.insert(pairs.begin(), {{"game_id", gameId_}, {"device", deviceId_}, {"context", context_}});
    auto request =
        APICall::send(PublisherServices::baseAddress(PublisherService::GameData), method, pairs, &isError);
    // A subscription's address holds the player's e-mail: it is sent, not kept.
    if (method == "logStat") requests_.push_back(request->url());
    // Failures without a caller's callback are dropped without a trace.
    request->onSuccess = std::move(onSuccess);
    request->onError = std::move(onError);
    return request;
}

std::shared_ptr<APICall> ZKGameDataAPI::logStat(int code, const std::string& data, Callback onSuccess,
                                                Callback onError) {
    APICall::Pairs pairs{{"stat", std::to_string(code)}};
    // Empty data is left out altogether, so the service gets no `data` pair instead of an empty
    // one.
    if (!data.empty()) pairs.emplace_back("data", data);
    return call("logStat", std::move(pairs), std::move(onSuccess), std::move(onError));
}

std::shared_ptr<APICall> ZKGameDataAPI::subscribe(const std::string& email, const std::string& name,
                                                  Callback onSuccess, Callback onError) {
    APICall::Pairs pairs{{"email", email}};
    if (!name.empty()) pairs.emplace_back("name", name);
    return call("subscribe", std::move(pairs), std::move(onSuccess), std::move(onError));
}

std::shared_ptr<APICall> ZKGameDataAPI::logStat(int code, const std::string& data, const rt::Value& onSuccess,
                                                const rt::Value& onError) {
    // The wrapped functions have the `Callback` type, so this picks the other overload and does
    // not call itself.
    return logStat(code, data, fromScript(onSuccess), fromScript(onError));
}

std::shared_ptr<APICall> ZKGameDataAPI::subscribe(const std::string& email, const std::string& name,
                                                  const rt::Value& onSuccess, const rt::Value& onError) {
    return subscribe(email, name, fromScript(onSuccess), fromScript(onError));
}

void ZKGameDataAPI::comboGameLoaded(const std::string& gameId) {
    if (!comboGame_) return;
    if (comboLoaded_)
        rt::logDebug("ZKGameDataAPI",
                     "[ZKGameDataAPI] Bad game switch, no unload called for previous combo game.");
    // Sent before the id changes, so the record carries the id in force until now and names the
    // new game in its data.
    logStat(STAT_COMBOGAME_LOAD, gameId);
    gameId_ = gameId;
    comboStart_ = rt::Runtime::current().now();
    comboLoaded_ = true;
}

void ZKGameDataAPI::unloadComboGame() {
    // Clearing `comboLoaded_` below makes a second call return here, so one load gives at most one
    // unload report.
    if (!comboGame_ || !comboLoaded_) return;
    // Copied first because the next line restores the main id, under which the report is then
    // sent; the unloaded game appears only in the data.
    auto unloaded = gameId_;
    gameId_ = mainGameId_;
    comboLoaded_ = false;
    auto elapsed = static_cast<int32_t>(static_cast<int64_t>(rt::Runtime::current().now() - comboStart_));
    // The game's own quit request gets here inside the game's code, whose transfers end when it is
    // unloaded a moment later: the report is the wrapper's, so it is sent outside the game's scope.
    rt::ModuleScope::Enter wrapperOwn(nullptr);
    // The clock counts milliseconds and the integer division drops the rest: 95700 ms for game
    // "g1" is reported as "g1,95".
    logStat(STAT_COMBOGAME_UNLOAD, unloaded + "," + std::to_string(elapsed / 1000));
}

// The fields are assigned in place, so the names bound above stay valid; afterwards `call` throws
// again until the next `init`.
void ZKGameDataAPI::reset() { [[maybe_unused]] Fields old = std::exchange(fields(), Fields{}); }

}  // namespace brindlecove::apis
