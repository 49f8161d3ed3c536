/*
 * Sends one subscription as a GET request and passes the parsed JSON reply to the caller's
 * callback. The address comes from baseAddress, the parameters from subscribeQuery, and an
 * rt::URLLoader carries the request. A missing address and a failed load both end in `fail`, which
 * gives the callback an object with an `error` field. The callback is optional throughout.
 */
#include "apis/GameDataAPI.h"

#include "core/DataXML.h"
#include "rt/core/ClassState.h"
#include "rt/core/LoadOutcome.h"
#include "rt/core/Log.h"
#include "rt/core/Object.h"
#include "rt/core/Runtime.h"
#include "rt/core/UrlEncoding.h"
#include "rt/json/Json.h"
#include "rt/net/URLLoader.h"
#include "rt/net/URLRequest.h"

namespace brindlecove::apis {
namespace {

constexpr const char* kTag = "GameDataAPI";

std::string& overrideAddress() {
    static rt::ClassState<std::string> address;
    return *address;
}

void fail(const GameDataAPI::Callback& callback) {
    if (!callback) return;
    // The callback is the caller's code and runs from the loop, so a standard exception from it is
    // logged here and does not travel further.
    try {
        callback(rt::Value(rt::DynamicObject::make({{"error", rt::Value("Failed to make request")}})));
    } catch (const std::exception& e) {
        rt::logWarning(kTag, std::string("subscription callback failed: ") + e.what());
    }
}

}  // namespace

std::string GameDataAPI::baseAddress() {
    // An empty override counts as none, so setBaseAddress("") goes back to the configuration's
    // value.
    if (!overrideAddress().empty()) return overrideAddress();
    return wrenfold::core::DataXML::getConfig("gameDataService").attr("baseUrl");
}

void GameDataAPI::setBaseAddress(std::string address) { overrideAddress() = std::move(address); }

std::string GameDataAPI::subscribeQuery(const std::string& gameId, const std::string& email,
                                        const std::string& name, const std::string& context) {
    // Encoding keeps a "&" or "=" inside a value from being read as a separator: the name "Al &
    // Bo" becomes "name=Al%20%26%20Bo". An empty name drops its key, while an empty context still
    // sends "context=".
    std::string query =
        "game_id=" + rt::encodeURIComponent(gameId) + "&email=" + rt::encodeURIComponent(email);
    if (!name.empty()) query += "&name=" + rt::encodeURIComponent(name);
    query += "&context=" + rt::encodeURIComponent(context);
    return query;
}

void GameDataAPI::subscribe(const std::string& gameId, const std::string& email, const std::string& name,
                            const std::string& context, Callback callback) {
    std::string base = baseAddress();
    if (base.empty()) {
        rt::logWarning(kTag, "no address for the subscription service; nothing sent");
        // Answers never arrive inside the call that asked.
        rt::Runtime::current().post([callback] { fail(callback); });
        return;
    }
    // Nothing is put between the base and "subscribe", so the base has to bring its own trailing
    // slash.
    std::string url = base + "subscribe?" + subscribeQuery(gameId, email, name, context);
    rt::logInfo(kTag, "sending a subscription for " + gameId);
    auto loader = rt::URLLoader::create();
    // The handlers receive the loader as `self` and capture only a copy of the callback. Capturing
    // the shared pointer would make the loader own itself through its listeners.
    rt::listenLoad(*loader, loader.get(), "subscribe",
                   {.complete =
                        [callback](rt::URLLoader& self, rt::Event&) {
                            // The text is copied out before the loader is closed, so parsing does
                            // not depend on what closing does to its data.
                            std::string text = self.data().toString();
                            self.close();
                            if (!callback) return;
                            // A reply that is not JSON, and any error inside the callback, end here.
                            try {
                                std::string error;
                                rt::Value reply = rt::parseJson(text, &error);
                                // The parser reports a bad reply through `error`; an empty string
                                // means the value can be used.
                                if (!error.empty()) {
                                    rt::logWarning(kTag, "subscription reply is not JSON: " + error);
                                    return;
                                }
                                callback(reply);
                            } catch (const std::exception& e) {
                                rt::logWarning(kTag,
                                               std::string("subscription reply not handled: ") + e.what());
                            }
                        },
                    .failed =
                        [callback](rt::URLLoader& self, rt::ErrorEvent& error) {
                            // The error text names the address, and the address holds the e-mail: only the
                            // number is logged.
                            rt::logWarning(kTag, "subscription request failed (" + error.type() + " " +
                                                     std::to_string(error.errorID) + ")");
                            self.close();
                            fail(callback);
                        }});
    // Loading starts only after both handlers are attached, so no outcome can come before them.
    loader->load(rt::URLRequest(url));
}

}  // namespace brindlecove::apis
