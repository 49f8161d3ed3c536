// The uniform draw of play, from the running runtime's seeded source, so tests choose the seed.
#pragma once

#include "rt/core/Runtime.h"

namespace wrenfold::hiddenObject {

/// In [0, 1).
inline double chance() {
    if (auto* runtime = rt::Runtime::currentOrNull()) return runtime->random().next();
    static rt::Random fallback(1);
    return fallback.next();
}

}  // namespace wrenfold::hiddenObject
