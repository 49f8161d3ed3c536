// The wrapper executable: a runtime, a stage and the document class, stepped until asked to quit.
//   larkspur [--headless] [--frames N] [--descriptor PATH]
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "ZKGameWrapper.h"
#include "rt/Log.h"
#include "rt/Runtime.h"
#include "rt/Stage.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/AppContext.h"
#include "zkgamewrapper/ApplicationFolder.h"

using brindlecove::zkgamewrapper::ZKGameWrapper;

int main(int argc, char** argv) {
    long frames = -1;
    std::string descriptor;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::strtol(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--descriptor") == 0 && i + 1 < argc) {
            descriptor = argv[++i];
        } else if (std::strcmp(argv[i], "--headless") == 0) {
            // The window backend comes with the application runner; until then every run is headless.
        }
    }
    // The first window is sized by the desktop context's `wid` and `hei`, so they are read first.
    int width = 600, height = 1024;
    brindlecove::zkgamewrapper::ALSettings::loadFile(
        descriptor.empty()
            ? brindlecove::zkgamewrapper::ApplicationFolder::file("larkspurquest.xml").value_or("")
            : descriptor);
    if (brindlecove::zkgamewrapper::ALSettings::is("ctx", "desktop")) {
        auto [w, h] = brindlecove::zkgamewrapper::AppContext::desktopWindowSize();
        width = w.value_or(width);
        height = h.value_or(height);
    }
    rt::Runtime runtime(rt::Runtime::Options{.stageWidth = width, .stageHeight = height});
    auto stage = rt::Stage::create(runtime.options().stageWidth, runtime.options().stageHeight);
    auto wrapper = ZKGameWrapper::create({.descriptorPath = descriptor});
    stage->addChild(wrapper);
    rt::logInfo("larkspurquest", "running headless; the window backend is not in this build");
    while (!runtime.quitRequested() && (frames < 0 || static_cast<long>(runtime.frameCount()) < frames)) {
        double wait = runtime.pump();
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::min(wait, 50.0)));
    }
    return 0;
}
