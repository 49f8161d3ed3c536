// One request to a publisher's JSON service and what became of it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rt/core/Value.h"
#include "rt/net/URLRequest.h"

namespace brindlecove::apis {

/// GET base + "/api/" + method + "?" + pairs, every value encoded. The request leaves when the record
/// is made; the callbacks are set right after, which is safe because completions only ever arrive
/// from the event loop. The record lives until its completion has been handled.
///   auto call = APICall::send(base, "logStat", {{"stat", "1"}}, &isStatisticsError);
///   call->onSuccess = [](const rt::Value& reply) { ... };
class APICall {
public:
    using Callback = std::function<void(const rt::Value&)>;
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    /// Whether a decoded reply is the service's refusal.
    using ErrorTest = bool (*)(const rt::Value& reply);

    /// Without a base address nothing leaves and the call fails from the loop.
    static std::shared_ptr<APICall> send(const std::optional<std::string>& base, const std::string& method,
                                         const Pairs& pairs, ErrorTest isError,
                                         std::vector<rt::URLRequestHeader> headers = {});
    /// "/api/" + method + "?" + the encoded pairs.
    static std::string address(const std::string& method, const Pairs& pairs);

    Callback onSuccess;
    /// By default writes "[APICall] Error" and the error text to the developer output.
    Callback onError;
    rt::Value response;
    /// An object with a member `error`: the failure's text, or the whole error reply.
    rt::Value errorDetails;
    bool responded = false;
    bool error = false;
    /// The address as sent.
    const std::string& url() const { return url_; }

    explicit APICall(std::string url, ErrorTest isError);

private:
    void complete(const std::string& body);
    void fail(const std::string& text);
    std::string url_;
    ErrorTest isError_;
};

}  // namespace brindlecove::apis
