// Key codes as the runtime names them, including the mobile device keys (the input layer reports
// them, text fields read them).
#pragma once

namespace rt {

/// Key codes of keyDown/keyUp. On desktop the device's back key is Escape and the menu key F1: the
/// input layer reports them as BACK and MENU.
struct Keyboard {
    static constexpr int BACKSPACE = 8;
    static constexpr int TAB = 9;
    static constexpr int ENTER = 13;
    static constexpr int SHIFT = 16;
    static constexpr int CONTROL = 17;
    static constexpr int ALTERNATE = 18;
    static constexpr int ESCAPE = 27;
    static constexpr int SPACE = 32;
    static constexpr int PAGE_UP = 33;
    static constexpr int PAGE_DOWN = 34;
    static constexpr int END = 35;
    static constexpr int HOME = 36;
    static constexpr int LEFT = 37;
    static constexpr int UP = 38;
    static constexpr int RIGHT = 39;
    static constexpr int DOWN = 40;
    static constexpr int INSERT = 45;
    static constexpr int DELETE = 46;
    static constexpr int F1 = 112;
    static constexpr int BACK = 16777238;
    static constexpr int MENU = 16777234;
    static constexpr int SEARCH = 16777247;
    /// The code reported for a physical key: Escape becomes BACK, F1 becomes MENU.
    static constexpr int deviceKey(int code) { return code == ESCAPE ? BACK : code == F1 ? MENU : code; }
};

}  // namespace rt
