// The factory of further windows that the window backend installs while it runs.
#include "rt/backend/NativeWindow.h"

#include "rt/display/Stage.h"

namespace rt {

namespace {

// Keeps one process-wide factory through which create() makes windows; without one, create()
// returns null.
struct FactorySlot {
    NativeWindow::Factory factory;
    int token = 0;
};

FactorySlot& slot() {
    static FactorySlot s;
    return s;
}

}  // namespace

NativeWindow::NativeWindow(const Options& options)
    : options_(options), stage_(Stage::create(options.width, options.height)) {}

bool NativeWindow::isSupported() { return static_cast<bool>(slot().factory); }

std::shared_ptr<NativeWindow> NativeWindow::create(const Options& options) {
    return slot().factory ? slot().factory(options) : nullptr;
}

int NativeWindow::setFactory(Factory factory) {
    slot().factory = std::move(factory);
    return ++slot().token;
}

void NativeWindow::removeFactory(int token) {
    // The token changes with every setFactory(), so a late removal cannot drop a successor: after
    // tokens 1 and 2 were handed out, removeFactory(1) does nothing.
    if (token == slot().token) slot().factory = nullptr;
}

}  // namespace rt
