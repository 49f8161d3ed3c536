// How many particles an emitter makes on each step.
#pragma once

namespace rt::particles {

class Counter {
public:
    virtual ~Counter() = default;
    virtual void start() {}
    /// Particles to make for a step of `seconds`.
    virtual int update(double seconds) = 0;
};

/// A steady rate of births per second; fractions carry over to the next step.
class Steady : public Counter {
public:
    explicit Steady(double perSecond) : rate_(perSecond) {}
    void start() override { pending_ = 0; }
    int update(double seconds) override;

private:
    double rate_;
    double pending_ = 0;
};

}  // namespace rt::particles
