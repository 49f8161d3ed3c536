// Progress of a load: bytes so far and in all.
#pragma once

#include <string>

#include "rt/core/Event.h"

namespace rt {

class ProgressEvent : public Event {
public:
    ProgressEvent(std::string type, double loaded, double total)
        : Event(std::move(type)), bytesLoaded(loaded), bytesTotal(total) {}
    double bytesLoaded;
    double bytesTotal;
    static constexpr const char* PROGRESS = "progress";
};

}  // namespace rt
