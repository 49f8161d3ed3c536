// An error that a loaded module's handler raised and did not catch, as its loader reports it on
// `LoaderInfo::uncaughtErrorEvents()`.
#pragma once

#include <string>

#include "rt/core/Event.h"

namespace rt {

/// "uncaughtError": errorID and text as on any error event, plus the error's name and stack.
/// The runtime logs the error as well, whatever the listeners do.
class UncaughtErrorEvent : public ErrorEvent {
public:
    UncaughtErrorEvent(std::string text, int errorID, std::string errorName, std::string stackTrace)
        : ErrorEvent(UNCAUGHT_ERROR, std::move(text), errorID),
          errorName(std::move(errorName)),
          stackTrace(std::move(stackTrace)) {}
    std::string errorName;
    std::string stackTrace;
    static constexpr const char* UNCAUGHT_ERROR = "uncaughtError";
};

}  // namespace rt
