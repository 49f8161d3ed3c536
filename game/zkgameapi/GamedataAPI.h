// The client's facade of the publisher's statistics and subscription calls on the host.
#pragma once

#include <string>

#include "rt/core/Value.h"

namespace brindlecove::zkgameapi {

/// Made by `ZKGameAPI::create`; each operation is one direct call, doing nothing when the host
/// lacks it. `ok` and `fail` are functions (or none) that the host calls with the service's reply.
///   ZKGameAPI::gamedata()->logStat(20, "", ok, fail);
class GamedataAPI {
public:
    void subscribe(const std::string& email, const std::string& name = "", const rt::Value& ok = {},
                   const rt::Value& fail = {});
    void logStat(int code, const std::string& data = "", const rt::Value& ok = {},
                 const rt::Value& fail = {});
};

}  // namespace brindlecove::zkgameapi
