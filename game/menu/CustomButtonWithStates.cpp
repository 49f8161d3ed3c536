/*
 * Compares the variable's current text with the last one seen and, on a difference, reloads the
 * button's defaults and redraws it.
 */
#include "menu/CustomButtonWithStates.h"

#include "core/GameState.h"

using wrenfold::core::GameState;

namespace wrenfold::menu {

void CustomButtonWithStates::checkStates() {
    CustomButton::checkStates();
    std::string now = GameState::getText(myData_.attr("varName"));
    if (now == myVarValue_) return;
    myVarValue_ = now;
    getDefaultValues();
    buttonOut();
}

}  // namespace wrenfold::menu
