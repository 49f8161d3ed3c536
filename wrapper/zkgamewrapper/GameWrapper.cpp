#include "zkgamewrapper/GameWrapper.h"

#include "rt/Log.h"

namespace brindlecove::zkgamewrapper {

void GameWrapper::notifyGame(const std::string& name) {
    rt::logDebug("GameWrapper", "no game to notify: " + name);
}

}  // namespace brindlecove::zkgamewrapper
