// Shared part of the backends: the queue of injected input.
#include "rt/backend/Backend.h"

namespace rt {

std::vector<InputEvent> Backend::pollEvents() {
    std::vector<InputEvent> out(injected_.begin(), injected_.end());
    injected_.clear();
    return out;
}

}  // namespace rt
