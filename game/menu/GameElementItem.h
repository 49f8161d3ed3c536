// The item type "gameElement": hosts the play element registered under `id` and hands it the item's
// XML, so that each build of a play screen starts its element again.
#pragma once

#include "menu/MenuItemBase.h"

namespace wrenfold::menu {

class GameElementItem : public MenuItemBase {
public:
    using MenuItemBase::MenuItemBase;
    std::string className() const override { return "GameElementItem"; }

protected:
    void create() override;
};

}  // namespace wrenfold::menu
