/*
 * Refreshes a text item at each state check, or at the first check only under updateOnlyOnce.
 */
#include "menu/CustomIndicator.h"

namespace wrenfold::menu {

void CustomIndicator::checkStates() {
    MenuItemBase::checkStates();
    if (!keepUpdating_) return;
    if (medium_ == "text") setText();
    if (myData_.attr("updateOnlyOnce") == "true") keepUpdating_ = false;
}

}  // namespace wrenfold::menu
