// Navigation of a web view: "locationChanging" (cancelable, before) and "locationChange" (after).
#pragma once

#include <string>

#include "rt/core/Event.h"

namespace rt {

class LocationChangeEvent : public Event {
public:
    LocationChangeEvent(std::string type, std::string location)
        : Event(type, false, type == LOCATION_CHANGING), location(std::move(location)) {}
    std::string location;
    static constexpr const char* LOCATION_CHANGING = "locationChanging";
    static constexpr const char* LOCATION_CHANGE = "locationChange";
};

}  // namespace rt
