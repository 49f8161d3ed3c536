// The client's facade of the host's virtual-currency calls.
#pragma once

#include <optional>
#include <string>

#include "rt/core/Value.h"

namespace brindlecove::zkgameapi {

/// Made when the client's class is first used; a host without the calls gives false, none or nothing.
///   if (ZKGameAPI::coins()->loggedIn()) name = ZKGameAPI::coins()->username().value_or("");
class CoinsAPI {
public:
    void init(const std::string& appId, int gameId);
    bool loggedIn() const;
    /// None when the host gives no text.
    std::optional<std::string> username() const;
    void grantCurrency(const std::string& currency, int amount, const std::string& reason,
                       const std::string& trigger, const rt::Value& ok = {}, const rt::Value& fail = {});
    void spendCurrency(const std::string& currency, int amount, const std::string& reason,
                       const std::string& trigger, const rt::Value& ok = {}, const rt::Value& fail = {});
};

}  // namespace brindlecove::zkgameapi
