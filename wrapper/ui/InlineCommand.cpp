/*
 * Runs the stored function, or does nothing when it is empty.
 */
#include "ui/InlineCommand.h"

namespace brindlecove::ui {

void InlineCommand::execute() {
    if (fnCallback_) fnCallback_(args_);
}

}  // namespace brindlecove::ui
