// The events a Timer fires.
#pragma once

#include <string>

#include "rt/core/Event.h"

namespace rt {

/// Timer ticks: "timer" and "timerComplete".
class TimerEvent : public Event {
public:
    using Event::Event;
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";
};

}  // namespace rt
