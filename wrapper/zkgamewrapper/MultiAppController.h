// The app controller that loads the game picker.
#pragma once

#include "zkgamewrapper/AppController.h"

namespace brindlecove::zkgamewrapper {

class MultiAppController : public AppController {
public:
    using AppController::AppController;
    /// The seam to the game host: this build records the start and logs it.
    void start() override;
    std::string name() const override { return "MultiAppController"; }
    /// Loads a picked game (the picker's start-game commands); the picker itself comes later.
    virtual void loadGame(const std::string& gameURL);
    virtual void hidePicker();
};

}  // namespace brindlecove::zkgamewrapper
