// What the preloader shows of its own, beside the menu system: the message panel for failed loads.
#pragma once

#include <memory>
#include <string>

namespace rt {
class DisplayObject;
}

class PreloaderScreen {
public:
    /// A panel with the text, across the middle of a game of that size; a tap on it dismisses it.
    static std::shared_ptr<rt::DisplayObject> makeMessage(const std::string& text, double gameWidth,
                                                          double gameHeight);
};
