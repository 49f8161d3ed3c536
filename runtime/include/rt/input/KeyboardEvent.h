// Key events, sent to the object with the stage's focus (or the stage) and bubbling up.
#pragma once

#include "rt/core/Event.h"
#include "rt/core/Keyboard.h"

namespace rt {

/// keyDown/keyUp. `keyCode` is a code of rt::Keyboard (Escape arrives as Keyboard::BACK, F1 as
/// Keyboard::MENU); `charCode` is the character the key types, 0 for none. Cancelable: a listener
/// that prevents the default keeps the key from its default action (a text field's editing, the
/// system's back action).
class KeyboardEvent : public Event {
public:
    explicit KeyboardEvent(std::string type, int keyCode = 0, int charCode = 0)
        : Event(std::move(type), true, true), keyCode(keyCode), charCode(charCode) {}

    int keyCode;
    int charCode;
    bool ctrlKey = false, altKey = false, shiftKey = false;

    /// The device's back key (Escape on desktop).
    bool isBackKey() const { return keyCode == Keyboard::BACK || keyCode == Keyboard::ESCAPE; }

    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";
};

}  // namespace rt
