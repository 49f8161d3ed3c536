// The item type "stateButton2": look and action follow its `state` children whenever its variable
// changes.
#pragma once

#include "menu/CustomButton.h"

namespace wrenfold::menu {

class CustomButtonWithStates : public CustomButton {
public:
    using CustomButton::CustomButton;
    std::string className() const override { return "CustomButtonWithStates"; }

protected:
    void checkStates() override;

private:
    std::string myVarValue_ = "undefined";
};

}  // namespace wrenfold::menu
