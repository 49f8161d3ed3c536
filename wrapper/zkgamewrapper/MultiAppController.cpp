#include "zkgamewrapper/MultiAppController.h"

namespace brindlecove::zkgamewrapper {

void MultiAppController::start() {
    started_ = true;
    log("MultiAppController started; the host loads the game picker next", 0);
}

}  // namespace brindlecove::zkgamewrapper
