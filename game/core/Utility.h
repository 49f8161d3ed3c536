// Text utilities shared by the action registry, the menus and play.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "rt/core/Runtime.h"

namespace wrenfold::core {

class Utility {
public:
    /// Replaces every "{name}" by the game variable's text ("null" when unset), left to right,
    /// substituting values that bring placeholders of their own in turn.
    /// Bounded: after `kMaxSubstitutions` replacements, or once the text outgrows `kMaxTextLength`,
    /// the original text is returned unchanged (with a log line), so self-referring values end.
    static std::string replaceText(const std::string& text);
    /// `replaceText`, then `resolveMathString`.
    static double calculateValue(const std::string& text);
    /// "/" binds loosest, then "*", "+", and "-" tightest; every operator groups to the right.
    static double resolveMathString(const std::string& text);
    /// The text up to and including its last "/", or "".
    static std::string getFolderOfSWF(const std::string& url);

    /// Sattolo's variant: every element ends in a place other than its own (one cycle).
    template <class T>
    static void shuffleKnuth(std::vector<T>& list) {
        for (size_t i = list.size(); i-- > 1;) {
            size_t j = static_cast<size_t>(random() * static_cast<double>(i));
            if (j >= i) j = i - 1;
            std::swap(list[i], list[j]);
        }
    }

    static constexpr int kMaxSubstitutions = 1000;
    static constexpr size_t kMaxTextLength = 65536;

private:
    /// Uniform in [0, 1) from the running runtime's seeded source.
    static double random();
};

}  // namespace wrenfold::core
