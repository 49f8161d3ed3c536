// The desktop test console: a utility window with a log field and one row of command buttons.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rt/text/TextFormat.h"
#include "ui/ButtonLayout.h"
#include "ui/ICommand.h"

namespace rt {
class NativeWindow;
class Sprite;
class TextField;
}  // namespace rt

namespace brindlecove::ui {

/// Made by the app controller in testing contexts. Where the platform opens no further windows,
/// the field still collects lines but is never shown.
///   harness->createConsole({std::make_shared<InlineCommand>("Simulate Back Button", back)});
///   harness->log("load failed", 2);   // in red
class TestHarness {
public:
    static const rt::TextFormat INFO_FORMAT;
    static const rt::TextFormat ERROR_FORMAT;

    void createConsole(const std::vector<std::shared_ptr<ICommand>>& commands);
    /// Appends a line; any level but 0 colours the new line with ERROR_FORMAT. The field keeps the
    /// newest kMaxLines lines: drawing a field costs what it holds, and a long run logs without end.
    void log(const std::string& message, int level = 0);
    static constexpr int kMaxLines = 500;
    void dispose() {}

    std::shared_ptr<rt::NativeWindow> winConsole;
    std::shared_ptr<rt::TextField> txtConsole;
    std::shared_ptr<rt::Sprite> uiContainer;
    std::shared_ptr<rt::TextField> txtStatus;
    std::unique_ptr<ButtonLayout> buttonLayout;

private:
    int lines_ = 0;
};

}  // namespace brindlecove::ui
