// The seeded source of chance.
#pragma once

#include <cstdint>
#include <random>

namespace rt {

/// Seeded random source shared by everything that needs chance.
class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    /// In [0, 1), like the runtime's Math.random.
    double next();
    /// Whole number in [0, n); 0 when n <= 0.
    int nextInt(int n);
    void seed(uint64_t s) { engine_.seed(s); }

private:
    std::mt19937_64 engine_;
};

}  // namespace rt
