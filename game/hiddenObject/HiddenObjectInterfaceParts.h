// What every part of the level's play screen uses: its log tag, the game's variables by name and a
// few text helpers (the screen's code is split over several files by its sections).
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "core/ActionManager.h"
#include "core/GameState.h"
#include "rt/core/Value.h"

namespace wrenfold::hiddenObject::interfacepart {

using core::ActionManager;
using core::GameState;

inline constexpr const char* kTag = "HiddenObjectInterface";
inline constexpr const char* kTimeRunningOut = "sounds/timeRunningOut.mp3";
// A press that moves further than this (screen pixels) pans instead of tapping.
inline constexpr double kDragThreshold = 8;

inline std::string text(const std::string& name) { return GameState::getText(name); }
inline bool isTrue(const std::string& name) { return text(name) == "true"; }
inline double number(const std::string& name) { return GameState::getNumber(name); }
inline void run(const std::string& action) { ActionManager::doAction(action); }

inline std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

inline std::string withoutBlanks(std::string s) {
    s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); }), s.end());
    return s;
}

inline std::string decimal(double v) { return rt::numberToString(v); }

inline bool findable(const std::string& type) { return type == "always" || type == "feature" || type == "normal"; }

inline double fontScale() {
    double s = number("fontScale");
    return std::isfinite(s) && s > 0 ? s : 1;
}

}  // namespace wrenfold::hiddenObject::interfacepart
