// The item type "indicator": a text that follows the game variables every frame, or, with
// `updateOnlyOnce`, keeps the text it was built with.
#pragma once

#include "menu/MenuItemBase.h"

namespace wrenfold::menu {

class CustomIndicator : public MenuItemBase {
public:
    using MenuItemBase::MenuItemBase;
    std::string className() const override { return "CustomIndicator"; }

protected:
    void checkStates() override;

private:
    bool keepUpdating_ = true;
};

}  // namespace wrenfold::menu
