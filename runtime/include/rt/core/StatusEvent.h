// Status events of extensions and network objects.
#pragma once

#include <string>

#include "rt/core/Event.h"

namespace rt {

/// Status events of extensions and network objects: a code and a level.
class StatusEvent : public Event {
public:
    StatusEvent(std::string type, std::string code, std::string level)
        : Event(std::move(type)), code(std::move(code)), level(std::move(level)) {}
    std::string code;
    std::string level;
    static constexpr const char* STATUS = "status";
};

}  // namespace rt
