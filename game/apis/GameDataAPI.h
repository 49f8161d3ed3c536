// The game's own request to the publisher's statistics and subscription service: one e-mail
// subscription, GET <base>subscribe?game_id=..&email=..[&name=..]&context=..
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "rt/core/Value.h"

namespace brindlecove::apis {

class GameDataAPI {
public:
    /// Receives the parsed reply, or an object whose `error` is "Failed to make request".
    using Callback = std::function<void(const rt::Value& reply)>;

    /// Sends one subscription; the reply (or failure) arrives later on the loop. Values are
    /// percent-encoded; the e-mail never reaches the log.
    static void subscribe(const std::string& gameId, const std::string& email, const std::string& name = "",
                          const std::string& context = "", Callback callback = nullptr);
    /// The query of a subscription, keys in order, `name` only when not empty.
    static std::string subscribeQuery(const std::string& gameId, const std::string& email,
                                      const std::string& name, const std::string& context);

    /// The service's base address, ending in "/api/" (a setting: the configuration's
    /// `gameDataService` element gives it unless set here).
    static std::string baseAddress();
    static void setBaseAddress(std::string address);
};

}  // namespace brindlecove::apis
