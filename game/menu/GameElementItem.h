// The item type "gameElement": hosts the play element registered under `id` and hands it the item's
// XML, so that each build of a play screen starts its element again.
#pragma once

#include <memory>

#include "menu/MenuItemBase.h"

namespace wrenfold::menu {

class GameElementItem : public MenuItemBase {
public:
    using MenuItemBase::MenuItemBase;
    std::string className() const override { return "GameElementItem"; }

    /// The emulated click inside the item's box (`x`, `y`, `width`, `height`) is a tap on the play
    /// element at that point: press, release and click reach what lies under it.
    bool registerClick(double x, double y) override;
    const std::shared_ptr<rt::DisplayObject>& element() const { return element_; }

protected:
    void create() override;
    /// With the emulated cursor inside its box the item is the active item whenever no control
    /// above it has taken that role, so Enter taps the scene.
    void checkStates() override;

private:
    std::shared_ptr<rt::DisplayObject> element_;
};

}  // namespace wrenfold::menu
