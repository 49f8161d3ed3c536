// The button item of an overlay menu: a static item that dispatches its action on release.
#pragma once

#include "zkgamewrapper/menu/MenuItemBase.h"

namespace rt {
class MouseEvent;
}

namespace brindlecove::zkgamewrapper::menu {

/// On release each ";" piece of the action has its placeholders filled and its first "showMenu"
/// made "showMenu" + the overlay name, then goes to the wrapper's dispatcher; the release stops here.
/// Where the press began does not matter, but it must have begun while the button was on the
/// stage: a button that appears under a finger already down (a panel raised by the tap itself) is
/// not pressed by that finger's release.
class CustomButton : public MenuItemBase {
public:
    static std::shared_ptr<CustomButton> create(std::weak_ptr<MenuScreen> screen, rt::XmlNode itemElement);
    using MenuItemBase::MenuItemBase;
    std::string className() const override { return "CustomButton"; }

    void create() override;
    void applyFilters() override;
    void buttonOut();
    void buttonOver();
    void buttonClick(rt::MouseEvent& event);
    void buttonPress();
    void stagePress(rt::MouseEvent& event);
    void onAddedToStage();
    void onRemovedFromStage();

    bool mouseIsOver = false;

private:
    void setTextColor(const std::string& colorText);
    bool pressed_ = false;
};

}  // namespace brindlecove::zkgamewrapper::menu
