// Keyboard focus moving between objects.
#pragma once

#include <memory>

#include "rt/core/Event.h"

namespace rt {

class DisplayObject;

/// "focusIn" to the object that gains focus, "focusOut" to the one that loses it; both bubble and
/// name the other object in `relatedObject`.
class FocusEvent : public Event {
public:
    explicit FocusEvent(std::string type, std::shared_ptr<DisplayObject> related = nullptr)
        : Event(std::move(type), true, false), relatedObject(std::move(related)) {}

    std::shared_ptr<DisplayObject> relatedObject;

    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";
};

}  // namespace rt
