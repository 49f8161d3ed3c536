// A green console button that shows its command's label and runs it when clicked.
#pragma once

#include <memory>

#include "rt/display/Sprite.h"
#include "ui/ICommand.h"

namespace brindlecove::ui {

///   auto button = SimpleButton::create(command);   // sized to its label
class SimpleButton : public rt::Sprite {
public:
    /// Children need the button in place first, so buttons are made here.
    static std::shared_ptr<SimpleButton> create(std::shared_ptr<ICommand> command);
    explicit SimpleButton(std::shared_ptr<ICommand> command) : cmd(std::move(command)) {}
    ~SimpleButton() override;
    /// Stops listening for clicks.
    void dispose();

    std::shared_ptr<ICommand> cmd;

private:
    void build();
    void execute();
    bool listening_ = false;
};

}  // namespace brindlecove::ui
