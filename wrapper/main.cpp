// The wrapper executable: the application runner with the document class on its stage.
//   larkspur-quest [--headless] [--frames N] [--storage DIR] [--script FILE] [--descriptor PATH]
#include <string>

#include "ZKGameWrapper.h"
#include "rt/backend/Application.h"
#include "rt/display/Stage.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/AppContext.h"
#include "zkgamewrapper/ApplicationFolder.h"

using namespace brindlecove::zkgamewrapper;

int main(int argc, char** argv) {
    auto options = rt::Application::parseArgs(argc, argv);
    std::string descriptor;
    for (size_t i = 0; i + 1 < options.rest.size(); ++i) {
        if (options.rest[i] == "--descriptor") descriptor = options.rest[i + 1];
    }
    if (descriptor.empty())
        descriptor = ApplicationFolder::file("larkspurquest.xml").value_or("larkspurquest.xml");
    // The first window is sized by the desktop context's `wid` and `hei`, so they are read first;
    // the start-up reads the descriptor again as its own first step.
    ALSettings::loadFile(descriptor);
    if (ALSettings::is("ctx", "desktop")) {
        auto [width, height] = AppContext::desktopWindowSize();
        options.width = width.value_or(options.width);
        options.height = height.value_or(options.height);
    }
    rt::Application app(options);
    // The application's own background, as black as the splash's default, under the white loading text.
    app.stage()->setColor(0x000000);
    auto wrapper = ZKGameWrapper::create({.descriptorPath = descriptor});
    app.stage()->addChild(wrapper);
    return app.run();
}
