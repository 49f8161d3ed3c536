// A command that loads a picked game into the multi-game controller and hides the picker.
#pragma once

#include <memory>

#include "ui/ICommand.h"

namespace brindlecove::zkgamewrapper {
class MultiAppController;
}

namespace brindlecove::ui {

class StartGameCommand : public ICommand {
public:
    StartGameCommand(std::string gameURL, std::weak_ptr<zkgamewrapper::MultiAppController> controller)
        : gameURL_(std::move(gameURL)), controller_(std::move(controller)) {}

    std::string getLabel() const override { return "StartGameCommand: " + gameURL_; }
    /// The controller's `loadGame`, then its `hidePicker`; nothing once the controller is gone.
    void execute() override;

private:
    std::string gameURL_;
    std::weak_ptr<zkgamewrapper::MultiAppController> controller_;
};

}  // namespace brindlecove::ui
