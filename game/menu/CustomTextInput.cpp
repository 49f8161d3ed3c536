/*
 * Turns the base item's text field into a one-line input and copies its text into the variable at
 * each state check. The opposite direction runs only through the registered action.
 */
#include "menu/CustomTextInput.h"

#include "core/GameState.h"
#include "rt/core/Bound.h"
#include "rt/core/Log.h"
#include "rt/text/TextField.h"

using wrenfold::core::GameState;

namespace wrenfold::menu {

void CustomTextInput::create() {
    MenuItemBase::create();
    if (!textField_) {
        rt::logWarning("CustomTextInput", "a text input needs medium text; this one takes no typing");
        return;
    }
    textField_->setType(rt::TextFieldType::Input);
    textField_->setMultiline(false);
    itemActions_.add("updateToVariable", rt::bound(this, [](CustomTextInput& item) {
                         if (!item.disposed_) item.updateToVariable();
                     }));
}

void CustomTextInput::checkStates() {
    MenuItemBase::checkStates();
    std::string var = myData_.attr("editVar");
    // The field wins: a value set elsewhere is overwritten at the next check unless
    // updateToVariable has first put it into the field.
    if (!var.empty() && textField_) GameState::set(var, textField_->text());
}

void CustomTextInput::updateToVariable() {
    std::string var = myData_.attr("editVar");
    if (textField_ && !var.empty()) textField_->setText(GameState::getText(var));
}

}  // namespace wrenfold::menu
