// A command that calls a stored function with stored arguments.
#pragma once

#include "rt/core/Value.h"
#include "ui/ICommand.h"

namespace brindlecove::ui {

/// Runs any number of times; the function's result is dropped.
///   InlineCommand back("Simulate Back Button", [weak](const rt::Args&) { ...; return rt::Value(); });
class InlineCommand : public ICommand {
public:
    InlineCommand(std::string label, rt::NativeFunction fnCallback, rt::Args args = {})
        : label_(std::move(label)), fnCallback_(std::move(fnCallback)), args_(std::move(args)) {}

    std::string getLabel() const override { return label_; }
    void execute() override;

private:
    std::string label_;
    rt::NativeFunction fnCallback_;
    rt::Args args_;
};

}  // namespace brindlecove::ui
