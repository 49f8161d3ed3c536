/*
 * Picks the random source: the current runtime's, or one static generator shared by calls made
 * outside a runtime.
 */
#include "zkgamewrapper/Utility.h"

#include "rt/core/Runtime.h"

namespace brindlecove::zkgamewrapper {

rt::Random& Utility::random() {
    if (auto* runtime = rt::Runtime::currentOrNull()) return runtime->random();
    static rt::Random outside;
    return outside;
}

}  // namespace brindlecove::zkgamewrapper
