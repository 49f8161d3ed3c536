// The item type "textInput": a one-line input field whose text the game variable `editVar` follows;
// the action "updateToVariable" puts the variable's value back into the field.
#pragma once

#include "menu/MenuItemBase.h"

namespace wrenfold::menu {

class CustomTextInput : public MenuItemBase {
public:
    using MenuItemBase::MenuItemBase;
    std::string className() const override { return "CustomTextInput"; }
    void updateToVariable();

protected:
    void create() override;
    void checkStates() override;
};

}  // namespace wrenfold::menu
