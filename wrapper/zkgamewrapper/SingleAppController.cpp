#include "zkgamewrapper/SingleAppController.h"

namespace brindlecove::zkgamewrapper {

void SingleAppController::start() {
    started_ = true;
    log("SingleAppController started; the host loads the game next", 0);
}

}  // namespace brindlecove::zkgamewrapper
