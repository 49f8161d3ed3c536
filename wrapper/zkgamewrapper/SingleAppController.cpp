/*
 * Marks itself started before loading the one game address, and on quit runs the base class's
 * handling before ending the application.
 */
#include "zkgamewrapper/SingleAppController.h"

namespace brindlecove::zkgamewrapper {

void SingleAppController::start() {
    started_ = true;
    loadGame(GameWrapper::GAME_URL);
}

void SingleAppController::onGameQuit() {
    AppController::onGameQuit();
    quitApp();
}

}  // namespace brindlecove::zkgamewrapper
