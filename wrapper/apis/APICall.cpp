/*
 * Builds a GET address, starts the load and sorts the outcome into one of two callbacks. The
 * load's completion goes through `complete`, which parses the body and lets the service's own test
 * decide between success and refusal. A transport error, a missing base or a body that is not JSON
 * goes through `fail`, so the error callback finds the text under `error`.
 */
#include "apis/APICall.h"

#include "rt/core/Event.h"
#include "rt/core/Log.h"
#include "rt/core/Object.h"
#include "rt/core/Runtime.h"
#include "rt/json/Json.h"
#include "rt/net/URLLoader.h"
#include "rt/core/UrlEncoding.h"

namespace brindlecove::apis {

namespace {

rt::Value errorRecord(const std::string& text) {
    return rt::Value(rt::DynamicObject::make({{"error", text}}));
}

}  // namespace

APICall::APICall(std::string url, ErrorTest isError) : url_(std::move(url)), isError_(isError) {
    onError = [](const rt::Value& details) {
        rt::logDebug("APICall", "[APICall] Error " + rt::summarizeText(details.get("error").toString()));
    };
}

std::string APICall::address(const std::string& method, const Pairs& pairs) {
    std::string out = "/api/" + method + "?";
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (i) out += "&";
        out += pairs[i].first + "=" + rt::encodeURIComponent(pairs[i].second);
    }
    return out;
}

std::shared_ptr<APICall> APICall::send(const std::optional<std::string>& base, const std::string& method,
                                       const Pairs& pairs, ErrorTest isError,
                                       std::vector<rt::URLRequestHeader> headers) {
    auto call = std::make_shared<APICall>(base.value_or("") + address(method, pairs), isError);
    // Posted to the loop, not called here, so the caller can still set its callbacks on the
    // returned record before the failure is told; the lambda keeps the record alive until then.
    if (!base) {
        rt::Runtime::current().post([call] { call->fail("no address is set for this service"); });
        return call;
    }
    rt::URLRequest request(call->url_);
    request.requestHeaders = std::move(headers);
    auto loader = rt::URLLoader::create();
    // The loader keeps itself, and so these listeners and the record, alive until its last event:
    // they hold the record, not the other way round, so they are not owner-bound.
    loader->addEventListener(rt::Event::COMPLETE, [call](rt::Event& e) {
        if (auto l = std::dynamic_pointer_cast<rt::URLLoader>(e.target())) call->complete(l->data().toString());
    });
    for (const char* type : {rt::ErrorEvent::IO_ERROR, rt::ErrorEvent::SECURITY_ERROR}) {
        loader->addEventListener(type, [call](rt::Event& e) {
            auto* error = dynamic_cast<rt::ErrorEvent*>(&e);
            call->fail(error ? error->text : e.type());
        });
    }
    loader->load(request);
    return call;
}

void APICall::complete(const std::string& body) {
    // Set before parsing: a body that is not JSON still counts as an answer, while a transport
    // error leaves this false.
    responded = true;
    std::string parseError;
    auto reply = rt::parseJson(body, &parseError);
    if (reply.isUndefined()) {
        // The parser's message may quote the reply; only its size is told.
        fail("the reply is not JSON (" + std::to_string(body.size()) + " bytes)");
        return;
    }
    if (isError_(reply)) {
        error = true;
        // The whole reply is kept, so handlers can read other members the service sent beside
        // `error`.
        errorDetails = reply;
        response = rt::Value();
        if (onError) onError(reply);
        return;
    }
    response = reply;
    if (onSuccess) onSuccess(reply);
}

void APICall::fail(const std::string& text) {
    error = true;
    errorDetails = errorRecord(text);
    if (onError) onError(errorDetails);
}

}  // namespace brindlecove::apis
