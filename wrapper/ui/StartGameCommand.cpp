/*
 * Runs a picked game through a weakly held controller, locked so that it survives both calls.
 */
#include "ui/StartGameCommand.h"

#include "zkgamewrapper/MultiAppController.h"

namespace brindlecove::ui {

void StartGameCommand::execute() {
    auto controller = controller_.lock();
    if (!controller) return;
    controller->loadGame(gameURL_);
    controller->hidePicker();
}

}  // namespace brindlecove::ui
