#include "zkgamewrapper/MultiAppController.h"

namespace brindlecove::zkgamewrapper {

void MultiAppController::start() {
    started_ = true;
    log("MultiAppController started; the host loads the game picker next", 0);
}

// The picker and its game loading are not built yet: the request is only logged.
void MultiAppController::loadGame(const std::string& gameURL) { log("loadGame: " + gameURL, 0); }

void MultiAppController::hidePicker() {}

}  // namespace brindlecove::zkgamewrapper
