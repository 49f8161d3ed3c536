// The real clock and the seeded random source.
#include <chrono>

#include "rt/core/Clock.h"
#include "rt/core/Random.h"

namespace rt {
namespace {

int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Time counts from construction on the steady clock, so changing the system time does not move
// nowMs().
RealClock::RealClock() : startNs_(steadyNs()) {}
double RealClock::nowMs() const { return static_cast<double>(steadyNs() - startNs_) / 1e6; }

double Random::next() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
// Truncation turns the draw into an index: n = 6 and 0.5 give 3. Zero or negative n gives 0
// without a draw.
int Random::nextInt(int n) { return n <= 0 ? 0 : static_cast<int>(next() * n); }

}  // namespace rt
