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
    /// Strictly inside the box of an item's `x`, `y`, `width`, `height`, read as plain numbers: where
    /// the emulated cursor counts as over it.
    static bool boxHolds(const rt::XmlNode& item, double x, double y);
    bool mouseIsOver() const { return mouseIsOver_; }
    /// The button at its box's size under the path `src`, and in its hover colour under `srcOver`.
    std::vector<ImageExport> exportPNG() override;

protected:
    void create() override;
    void checkStates() override;
    void applyFilters() override;
    void setTextColor(const std::string& colorText);
    bool cursorInBox(double x, double y) const { return boxHolds(myData_, x, y); }
    /// The action split at ";", each piece run in turn.
    static void runActions(const std::string& actions);

    bool mouseIsOver_ = false;
    bool emulatedHover_ = false;
};

}  // namespace wrenfold::menu
