// Pointer events of the display list.
#pragma once

#include <memory>

#include "rt/core/Event.h"

namespace rt {

class DisplayObject;

/// Pointer event: positions in stage and target space, wheel delta, button state and, for
/// over/out/roll events, the object the pointer came from or went to.
class MouseEvent : public Event {
public:
    explicit MouseEvent(std::string type, bool bubbles = true, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}

    double stageX = 0, stageY = 0;
    double localX = 0, localY = 0;
    int delta = 0;
    bool buttonDown = false;
    bool ctrlKey = false, altKey = false, shiftKey = false;
    std::shared_ptr<DisplayObject> relatedObject;

    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* CLICK = "click";
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    static constexpr const char* ROLL_OVER = "rollOver";  // does not bubble
    static constexpr const char* ROLL_OUT = "rollOut";    // does not bubble
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
};

}  // namespace rt
