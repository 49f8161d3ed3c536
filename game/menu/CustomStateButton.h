// The item type "stateButton": shows one of two texts by a true/false variable; "toggleVar" as its
// action flips that variable.
#pragma once

#include "menu/CustomButton.h"

namespace wrenfold::menu {

class CustomStateButton : public CustomButton {
public:
    using CustomButton::CustomButton;
    std::string className() const override { return "CustomStateButton"; }
    void buttonClick() override;

protected:
    std::string getBaseText() override;
};

}  // namespace wrenfold::menu
