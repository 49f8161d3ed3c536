// What a backend reports: pointer, keys, typed text and window changes, in window pixels.
#pragma once

#include <string>

namespace rt {

enum class MouseCursor { Arrow, Hand, IBeam };

/// One raw input event from a backend (or a script), before it becomes display-list events.
struct InputEvent {
    enum class Kind {
        PointerMove,
        PointerDown,
        PointerUp,
        Wheel,
        KeyDown,
        KeyUp,
        Text,
        FocusGained,
        FocusLost,
        Resize,
        Quit
    };
    Kind kind = Kind::PointerMove;
    double x = 0, y = 0;  // window pixels (pointer kinds)
    int delta = 0;        // wheel steps, positive away from the user
    int keyCode = 0;      // rt::Keyboard codes of the physical key (Escape stays 27 here)
    int charCode = 0;
    bool shift = false, ctrl = false, alt = false;
    std::string text;           // Text: UTF-8 typed text
    int width = 0, height = 0;  // Resize: new window size
    unsigned window = 0;        // 0: the application's own window; else the id of a further window

    static InputEvent pointer(Kind k, double x, double y) {
        InputEvent e;
        e.kind = k;
        e.x = x;
        e.y = y;
        return e;
    }
    static InputEvent key(Kind k, int code, int charCode = 0) {
        InputEvent e;
        e.kind = k;
        e.keyCode = code;
        e.charCode = charCode;
        return e;
    }
};

}  // namespace rt
