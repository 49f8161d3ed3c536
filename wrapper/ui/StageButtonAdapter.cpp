/*
 * Ties a display object's click to a command for the adapter's lifetime: the constructor takes
 * both or neither, and the destructor and dispose share one unlisten step that does nothing on an
 * empty adapter.
 */
#include "ui/StageButtonAdapter.h"

#include "rt/core/Listen.h"
#include "rt/display/DisplayObjectContainer.h"
#include "rt/input/MouseEvent.h"

namespace brindlecove::ui {

StageButtonAdapter::StageButtonAdapter(std::shared_ptr<rt::DisplayObject> button,
                                       std::shared_ptr<ICommand> command) {
    if (!button || !command || button->hasEventListener(rt::MouseEvent::CLICK)) return;
    button_ = std::move(button);
    cmd_ = std::move(command);
    // The button may outlive the adapter: the listener holds the command weakly and ends with it.
    rt::listen(*button_, rt::MouseEvent::CLICK, cmd_, &ICommand::execute);
}

StageButtonAdapter::~StageButtonAdapter() { unlisten(); }

void StageButtonAdapter::unlisten() {
    if (button_) rt::unlisten(*button_, rt::MouseEvent::CLICK, cmd_.get(), &ICommand::execute);
}

void StageButtonAdapter::dispose() {
    if (!button_) return;
    // Has to come before cmd_.reset(), because the listener is looked up by the command's pointer.
    unlisten();
    cmd_.reset();
    if (auto parent = button_->parent()) parent->removeChild(button_);
    button_.reset();
}

}  // namespace brindlecove::ui
