// Typed text on its way into the focused object.
#pragma once

#include "rt/core/Event.h"

namespace rt {

/// "textInput": sent before typed text goes into an input field; preventing the default keeps it out.
/// "link": a link of a text field was activated.
class TextEvent : public Event {
public:
    TextEvent(std::string type, std::string text, bool bubbles = true, bool cancelable = true)
        : Event(std::move(type), bubbles, cancelable), text(std::move(text)) {}

    std::string text;

    static constexpr const char* TEXT_INPUT = "textInput";
    static constexpr const char* LINK = "link";
};

}  // namespace rt
