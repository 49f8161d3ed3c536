/*
 * Turns host calls into calls by method name on the game's client class, asking for presence only
 * with __dispose.
 */
#include "zkgamewrapper/ApiProxy.h"

namespace brindlecove::zkgamewrapper {

void ApiProxy::tellGameAPIReady() { apiClass->call("__containerReady", {apiCallback_}); }

void ApiProxy::notifyGame(const std::string& name) {
    apiClass->call("__onContainerMessage", {rt::Value(name), rt::Value(rt::List{rt::Value(0)})});
}

void ApiProxy::dispose() { apiClass->callIfPresent("__dispose"); }

}  // namespace brindlecove::zkgamewrapper
