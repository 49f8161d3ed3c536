// Error events of loads and transfers: a text and an error number.
#pragma once

#include <string>

#include "rt/core/Event.h"

namespace rt {

/// Text events: errors ("ioError", "securityError") and status lines.
class ErrorEvent : public Event {
public:
    ErrorEvent(std::string type, std::string text, int errorID = 0)
        : Event(std::move(type)), text(std::move(text)), errorID(errorID) {}
    std::string text;
    int errorID;
    static constexpr const char* IO_ERROR = "ioError";
    static constexpr const char* SECURITY_ERROR = "securityError";
    static constexpr const char* ERROR = "error";
};

}  // namespace rt
