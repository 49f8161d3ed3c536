// The wrapper executable: the application runner with the document class on its stage.
//   larkspur-quest [--headless] [--fast] [--frames N] [--storage DIR] [--screenshot FILE] [--script FILE]
//                  [--descriptor PATH]
// --fast runs headless on the manual clock, each frame as soon as the last is computed (a long
// scripted playthrough in seconds). The exit status is 1 when the game could not be started.
#include <algorithm>
#include <string>

#include "ZKGameWrapper.h"
#include "rt/backend/Application.h"
#include "rt/core/Log.h"
#include "rt/display/Stage.h"
#include "rt/text/TextField.h"
#include "rt/text/TextFormat.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/AppContext.h"
#include "zkgamewrapper/AppController.h"
#include "zkgamewrapper/ApplicationFolder.h"
#include "rt/core/Runtime.h"

using namespace brindlecove::zkgamewrapper;

namespace {

// Another instance holds the storage folder: this one says so and ends without starting anything
// that writes there. A window shows the message until it is closed.
int anotherInstanceRuns(rt::Application& app) {
    auto text = rt::TextField::create();
    text->setDefaultTextFormat(rt::TextFormat("Arial", 18, 0xFFFFFF));
    text->setWordWrap(true);
    text->setMultiline(true);
    text->setWidth(app.stage()->stageWidth() - 40);
    text->setHeight(120);
    text->setX(20);
    text->setY(app.stage()->stageHeight() / 2.0 - 60);
    text->setText("The game is already running on this computer. Close it first: this copy ends without saving.");
    app.stage()->addChild(text);
    // Without a window the run ends after the frame that shows it (a screenshot then has it).
    int hook = -1;
    if (app.headless()) hook = app.runtime().addFrameHook([&app] { app.runtime().requestQuit(); });
    app.run();
    if (hook >= 0) app.runtime().removeFrameHook(hook);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    rt::Application::Options defaults;
    defaults.title = "Larkspur Quest";
    defaults.productName = "larkspurquest";
    auto options = rt::Application::parseArgs(argc, argv, defaults);
    std::string descriptor;
    for (size_t i = 0; i < options.rest.size(); ++i) {
        const std::string& arg = options.rest[i];
        if (arg == "--descriptor") {
            if (i + 1 < options.rest.size())
                descriptor = options.rest[++i];
            else
                rt::logWarning("app", "--descriptor needs a value");
        } else if (arg == "--fast") {
            options.headless = true;
            options.manualClock = true;
        } else {
            // A mistyped option would otherwise change nothing without a word.
            bool plain = arg.size() <= 64 && std::all_of(arg.begin(), arg.end(), [](unsigned char ch) {
                return ch >= 0x20 && ch < 0x7f;
            });
            rt::logWarning("app", "unknown option " + (plain ? "\"" + arg + "\"" : rt::summarizeText(arg)) +
                                      " ignored");
        }
    }
    if (descriptor.empty())
        descriptor = ApplicationFolder::file("larkspurquest.xml").value_or("larkspurquest.xml");
    // The first window is sized by the desktop context's `wid` and `hei`, so they are read first;
    // the start-up reads the descriptor again as its own first step. The stage keeps the wrapper's
    // own size, and its scale mode maps it to the window.
    ALSettings::loadFile(descriptor);
    if (ALSettings::is("ctx", "desktop")) {
        auto [width, height] = AppContext::desktopWindowSize();
        options.windowWidth = width.value_or(options.width);
        options.windowHeight = height.value_or(options.height);
    }
    rt::Application app(options);
    // The application's own background, as black as the splash's default, under the white loading text.
    app.stage()->setColor(0x000000);
    if (!app.holdsStorage()) return anotherInstanceRuns(app);
    auto wrapper = ZKGameWrapper::create({.descriptorPath = descriptor});
    app.stage()->addChild(wrapper);
    auto startFailed = [] {
        auto controller = ZKGameWrapper::appController;
        return controller && controller->gameWrapper->loadFailed();
    };
    // Without a window nobody reads the message on the screen: a failed start ends the run.
    int hook = app.runtime().addFrameHook([&] {
        if (app.headless() && startFailed()) app.runtime().requestQuit();
    });
    int status = app.run();
    app.runtime().removeFrameHook(hook);
    bool failed = startFailed();
    // Everything the wrapper and the game made is let go here, while the game module's code and
    // class-level state are still there: after main returns their static storage goes first. The
    // game is shut down as a quit would (it hears that it is quitting), and the loop finishes what
    // the unload leaves to it.
    if (auto controller = ZKGameWrapper::appController) controller->gameWrapper->shutdownGame();
    app.runtime().pump();
    ZKGameWrapper::appController.reset();
    app.stage()->removeChild(wrapper);
    wrapper.reset();
    ZKGameWrapper::resetClassState();
    return failed ? 1 : status;
}
