#include "apis/ZKGameDataAPI.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "rt/core/ClassState.h"
#include "rt/core/Error.h"
#include "rt/core/Object.h"
#include "rt/core/Runtime.h"
#include "rt/json/Json.h"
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

namespace {

rt::Value errorObject(const std::string& message) {
    return rt::Value(rt::DynamicObject::make({{"error", message}}));
}

// Answers one request through its callbacks, always from the loop, never inside the call.
void answered(const std::string& url, bool hostSet, rt::Value onSuccess, rt::Value onError) {
    auto fail = [onError](const std::string& message) {
        if (onError.isFunction()) onError.call({errorObject(message)});
    };
    if (!hostSet) {
        rt::Runtime::current().post([fail] { fail("the service is not available"); });
        return;
    }
    auto loader = rt::URLLoader::create();
    rt::URLLoader* raw = loader.get();
    loader->addEventListener(rt::Event::COMPLETE, rt::listenerKey(raw, "answer"), [raw, onSuccess, fail](rt::Event&) {
        std::string why;
        rt::Value reply = rt::parseJson(raw->bytes(), &why);
        auto object = reply.asObject();
        if (!object) {
            fail("the service's reply could not be read");
        } else if (!object->get("error").isNullish()) {
            fail(object->get("error").toString());
        } else if (onSuccess.isFunction()) {
            onSuccess.call({reply});
        }
    });
    auto failed = [fail](rt::Event&) { fail("the service could not be reached"); };
    loader->addEventListener(rt::ErrorEvent::IO_ERROR, rt::listenerKey(raw, "ioError"), failed);
    loader->addEventListener(rt::ErrorEvent::SECURITY_ERROR, rt::listenerKey(raw, "securityError"), failed);
    loader->load(rt::URLRequest(url));
}

std::string serviceQuery(const std::string& method, const std::string& gameId, const std::string& deviceId,
                         const std::string& context) {
    return zkgamewrapper::ALSettings::getSetting(ZKGameDataAPI::kHostSetting).value_or("") + "/api/" + method +
           "?game_id=" + rt::encodeURIComponent(gameId) + "&device=" + rt::encodeURIComponent(deviceId) +
           "&context=" + rt::encodeURIComponent(context);
}

}  // namespace

void ZKGameDataAPI::logStat(int code, const std::string& data, rt::Value onSuccess, rt::Value onError) {
    if (!initialised_) throw rt::Error("GameData API not initialized");
    std::string url = serviceQuery("logStat", gameId_, deviceId_, context_) + "&stat=" + std::to_string(code);
    if (!data.empty()) url += "&data=" + rt::encodeURIComponent(data);
    requests_.push_back(url);
    answered(url, zkgamewrapper::ALSettings::has(kHostSetting), std::move(onSuccess), std::move(onError));
}

void ZKGameDataAPI::subscribe(const std::string& email, const std::string& name, rt::Value onSuccess,
                              rt::Value onError) {
    if (!initialised_) throw rt::Error("GameData API not initialized");
    std::string url = serviceQuery("subscribe", gameId_, deviceId_, context_) + "&email=" + rt::encodeURIComponent(email);
    if (!name.empty()) url += "&name=" + rt::encodeURIComponent(name);
    // The address carries the player's e-mail: it is sent, never logged or kept.
    answered(url, zkgamewrapper::ALSettings::has(kHostSetting), std::move(onSuccess), std::move(onError));
}

void ZKGameDataAPI::reset() {
    initialised_ = comboGame_ = false;
    gameId_.clear();
    deviceId_.clear();
    context_.clear();
    requests_.clear();
}

}  // namespace brindlecove::apis
