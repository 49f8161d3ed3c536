// Where the runtime's time comes from: the real clock of the program, or a manual one for tests.
#pragma once

#include <cstdint>

namespace rt {

/// Milliseconds since the runtime started.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double nowMs() const = 0;
};

class RealClock : public Clock {
public:
    RealClock();
    double nowMs() const override;

private:
    int64_t startNs_;
};

/// A clock that only moves when told; `Runtime::advance` moves it.
class ManualClock : public Clock {
public:
    double nowMs() const override { return now_; }
    void set(double ms) { now_ = ms; }

private:
    double now_ = 0;
};

}  // namespace rt
