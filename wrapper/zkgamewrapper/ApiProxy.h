// The host's handle on the game's bridge client class.
#pragma once

#include <string>

#include "rt/core/Object.h"

namespace brindlecove::zkgamewrapper {

/// Holds the client class found in the module's domain and the host's command receiver.
///   ApiProxy proxy(domain->getDefinition("com.brindlecove.zkgameapi.ZKGameAPI"), receiver);
///   proxy.tellGameAPIReady();          // __containerReady(receiver)
///   proxy.notifyGame("zkwGamePausing"); // __onContainerMessage(name, [0])
class ApiProxy {
public:
    ApiProxy(rt::ClassPtr apiClass, rt::Value apiCallback)
        : apiClass(std::move(apiClass)), apiCallback_(std::move(apiCallback)) {}
    void tellGameAPIReady();
    void notifyGame(const std::string& name);
    /// Calls the class's `__dispose` when it has one.
    void dispose();

    const rt::ClassPtr apiClass;

private:
    rt::Value apiCallback_;
};

}  // namespace brindlecove::zkgamewrapper
