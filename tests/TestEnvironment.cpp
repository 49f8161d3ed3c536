// Every test program runs without a display or a sound card: SDL's dummy drivers, unless the
// caller chose others.
#include <cstdlib>

namespace {
[[maybe_unused]] const bool kDummyDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace
