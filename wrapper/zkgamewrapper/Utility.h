// The wrapper's copy of the framework's list shuffle.
#pragma once

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "rt/core/Random.h"

namespace brindlecove::zkgamewrapper {

/// Sattolo's form of the Knuth shuffle: j is drawn below i, so every element leaves its place (a
/// list of two is always swapped; one element or none stays as it is).
///   Utility::shuffleKnuth(providers);                 // the runtime's random source
///   Utility::shuffleKnuth(providers, seededRandom);
class Utility {
public:
    Utility() = delete;

    template <class T>
    static void shuffleKnuth(std::vector<T>& list, rt::Random& random) {
        for (size_t i = list.size() > 0 ? list.size() - 1 : 0; i >= 1; --i) {
            auto j = static_cast<size_t>(std::floor(random.next() * static_cast<double>(i)));
            if (j >= i) j = i - 1;  // a draw of exactly 1 never comes, but never leaves the list either
            std::swap(list[i], list[j]);
        }
    }
    template <class T>
    static void shuffleKnuth(std::vector<T>& list) {
        shuffleKnuth(list, random());
    }

    /// The running runtime's source, or a fixed one outside a runtime.
    static rt::Random& random();
};

}  // namespace brindlecove::zkgamewrapper
