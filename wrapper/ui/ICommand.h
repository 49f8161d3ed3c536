// A labelled action that the wrapper's buttons and the test console run.
#pragma once

#include <string>

namespace brindlecove::ui {

class ICommand {
public:
    virtual ~ICommand() = default;
    virtual std::string getLabel() const = 0;
    virtual void execute() = 0;
};

}  // namespace brindlecove::ui
