// The message a player sees in place of an empty screen when something could not be started.
#pragma once

#include <memory>
#include <string>

namespace rt {
class Stage;
class TextField;
}  // namespace rt

namespace brindlecove::ui {

/// A centred white text across the middle of the stage, already added on top of it.
///   failureText_ = ui::showFailureNotice(*stage, "Sorry, the game could not be started.");
std::shared_ptr<rt::TextField> showFailureNotice(rt::Stage& stage, const std::string& text);

}  // namespace brindlecove::ui
