// The app controller that loads the game.
#pragma once

#include "zkgamewrapper/AppController.h"

namespace brindlecove::zkgamewrapper {

class SingleAppController : public AppController {
public:
    using AppController::AppController;
    /// The seam to the game host: this build records the start and logs it.
    void start() override;
    std::string name() const override { return "SingleAppController"; }
};

}  // namespace brindlecove::zkgamewrapper
