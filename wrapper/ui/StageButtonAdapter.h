// Makes a clickable display object of the picker module run a command.
#pragma once

#include <memory>

#include "rt/core/EventDispatcher.h"
#include "rt/display/DisplayObject.h"
#include "ui/ICommand.h"

namespace brindlecove::ui {

/// A button that already has any click listener is left alone and the adapter stays empty, so a
/// page scanned twice binds each button once.
///   adapters.push_back(std::make_unique<StageButtonAdapter>(child, command));
class StageButtonAdapter {
public:
    StageButtonAdapter(std::shared_ptr<rt::DisplayObject> button, std::shared_ptr<ICommand> command);
    ~StageButtonAdapter();
    StageButtonAdapter(const StageButtonAdapter&) = delete;
    StageButtonAdapter& operator=(const StageButtonAdapter&) = delete;

    /// Stops listening, drops the command and takes the button off its parent.
    void dispose();
    bool bound() const { return button_ != nullptr; }

private:
    void unlisten();
    std::shared_ptr<rt::DisplayObject> button_;
    std::shared_ptr<ICommand> cmd_;
};

}  // namespace brindlecove::ui
