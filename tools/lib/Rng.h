// A small seeded random source whose sequence is the same on every platform and library.
#pragma once

#include <cstdint>
#include <string_view>

namespace contenttools {

/// xorshift64*: std distributions differ between standard libraries, this does not.
///   Rng rng(42); double d = rng.uniform(0, 10);
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
        if (state_ == 0) state_ = 1;
    }
    /// A seed from a text (FNV-1a), for things named rather than numbered.
    static uint64_t seedOf(std::string_view text) {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
        return h;
    }
    uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 2685821657736338717ull;
    }
    /// Uniform in [lo, hi).
    double uniform(double lo, double hi) {
        return lo + (hi - lo) * ((next() >> 11) * (1.0 / 9007199254740992.0));
    }
    int integer(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1)); }

private:
    uint64_t state_;
};

}  // namespace contenttools
