// The item type "button": hover look, its actions on release over it, and emulated clicks.
#pragma once

#include "menu/MenuItemBase.h"

namespace wrenfold::menu {

class CustomButton : public MenuItemBase {
public:
    using MenuItemBase::MenuItemBase;
    std::string className() const override { return "CustomButton"; }

    void buttonOver();
    void buttonOut();
    virtual void buttonClick();
    bool registerClick(double x, double y) override;
    /// False when the object or any container above it is hidden or fully transparent.
    static bool isVisible(const rt::DisplayObject& object);
    bool mouseIsOver() const { return mouseIsOver_; }

protected:
    void create() override;
    void checkStates() override;
    void applyFilters() override;
    void setTextColor(const std::string& colorText);
    /// Strictly inside the box of the attributes `x`, `y`, `width`, `height`, read as plain numbers.
    bool cursorInBox(double x, double y) const;
    /// The action split at ";", each piece run in turn.
    static void runActions(const std::string& actions);

    bool mouseIsOver_ = false;
};

}  // namespace wrenfold::menu
