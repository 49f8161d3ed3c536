// The app controller that loads the game.
#pragma once

#include "zkgamewrapper/AppController.h"

namespace brindlecove::zkgamewrapper {

class SingleAppController : public AppController {
public:
    using AppController::AppController;
    /// Loads the packaged "game.mod" (never a stored copy).
    void start() override;
    /// The host shuts the game down, then the application ends.
    void onGameQuit() override;
    std::string name() const override { return "SingleAppController"; }
};

}  // namespace brindlecove::zkgamewrapper
