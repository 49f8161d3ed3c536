// Timers that fire events on the runtime's loop.
#pragma once

#include <memory>
#include <string>

#include "rt/core/EventDispatcher.h"
#include "rt/core/TimerEvent.h"

namespace rt {

class Runtime;

/// Timer with delay and repeat count (0: forever), firing "timer" and, after the last, "timerComplete".
///   auto t = rt::Timer::create(100, 0);  t->addEventListener(rt::TimerEvent::TIMER, tick);  t->start();
class Timer : public EventDispatcher {
public:
    static std::shared_ptr<Timer> create(double delayMs, int repeatCount = 0);
    Timer(double delayMs, int repeatCount);
    ~Timer() override;

    void start();
    void stop();
    /// Stops and sets the count back to 0.
    void reset();
    bool running() const { return timerId_ != 0; }
    int currentCount() const { return currentCount_; }
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int n) { repeatCount_ = n; }
    double delay() const { return delay_; }
    /// Takes effect from the next tick; a running timer restarts its wait.
    void setDelay(double ms);
    std::string className() const override { return "Timer"; }

private:
    void tick();
    double delay_;
    int repeatCount_;
    int currentCount_ = 0;
    int timerId_ = 0;
    Runtime* runtime_ = nullptr;  // where the interval runs; valid while runtimeLife_ holds
    std::weak_ptr<int> runtimeLife_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // the interval ticks only while this Timer lives
};

}  // namespace rt
