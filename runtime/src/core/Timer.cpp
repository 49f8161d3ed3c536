// Timers: an interval of the runtime's loop that fires "timer" events.
#include "rt/core/Timer.h"

#include "rt/core/Runtime.h"

namespace rt {

std::shared_ptr<Timer> Timer::create(double delayMs, int repeatCount) {
    return std::make_shared<Timer>(delayMs, repeatCount);
}

Timer::Timer(double delayMs, int repeatCount) : delay_(delayMs), repeatCount_(repeatCount) {}

Timer::~Timer() { stop(); }

void Timer::start() {
    if (timerId_) return;
    auto& rt = Runtime::current();
    runtime_ = &rt;
    runtimeLife_ = rt.lifeToken();
    std::weak_ptr<int> alive = alive_;
    timerId_ = rt.setInterval(
        [alive, this] {
            if (alive.lock()) tick();
        },
        delay_);
}

void Timer::stop() {
    if (!timerId_) return;
    // The interval lives on the runtime it started on, which may no longer be current or alive.
    if (!runtimeLife_.expired()) runtime_->clearTimeout(timerId_);
    timerId_ = 0;
    runtime_ = nullptr;
}

void Timer::reset() {
    stop();
    currentCount_ = 0;
}

void Timer::setDelay(double ms) {
    delay_ = ms;
    if (timerId_) {
        stop();
        start();
    }
}

void Timer::tick() {
    auto keep = weak_from_this().lock();  // a listener may drop the last reference
    ++currentCount_;
    bool last = repeatCount_ > 0 && currentCount_ >= repeatCount_;
    if (last) stop();
    TimerEvent e(TimerEvent::TIMER);
    dispatchEvent(e);
    if (last) {
        TimerEvent done(TimerEvent::TIMER_COMPLETE);
        dispatchEvent(done);
    }
}

}  // namespace rt
