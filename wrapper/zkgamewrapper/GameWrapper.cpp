#include "zkgamewrapper/GameWrapper.h"

#include "rt/core/Log.h"
#include "rt/core/Value.h"
#include "zkgamewrapper/ALSettings.h"

namespace brindlecove::zkgamewrapper {

void GameWrapper::notifyGame(const std::string& name) {
    rt::logDebug("GameWrapper", "no game to notify: " + name);
}

uint32_t GameWrapper::splashBackgroundColor() {
    auto bgc = ALSettings::getSetting("bgc");
    if (!bgc) return 0;
    return rt::Value(rt::parseIntLoose(*bgc)).toUint();
}

}  // namespace brindlecove::zkgamewrapper
