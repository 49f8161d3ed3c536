// Base of the objects that can be the target of pointer and keyboard input.
#pragma once

#include <string>

#include "rt/display/DisplayObject.h"

namespace rt {

/// Shapes and bitmaps are never input targets themselves: a hit on them goes to the nearest
/// interactive ancestor. Containers, sprites and text fields are interactive.
class InteractiveObject : public DisplayObject {
public:
    std::string className() const override { return "InteractiveObject"; }
    bool isInteractive() const override { return true; }

    bool doubleClickEnabled() const { return doubleClickEnabled_; }
    void setDoubleClickEnabled(bool v) { doubleClickEnabled_ = v; }
    bool tabEnabled() const { return tabEnabled_; }
    void setTabEnabled(bool v) { tabEnabled_ = v; }
    int tabIndex() const { return tabIndex_; }
    void setTabIndex(int i) { tabIndex_ = i; }

private:
    bool doubleClickEnabled_ = false;
    bool tabEnabled_ = false;
    int tabIndex_ = -1;
};

}  // namespace rt
