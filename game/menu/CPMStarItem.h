// The item type "cpmstar": an advert unit named by pool and sub-pool, shown as its black 300 by 250
// box. Code from an ad network is never loaded into the game, so the box is all it shows.
#pragma once

#include "menu/MenuItemBase.h"

namespace wrenfold::menu {

class CPMStarItem : public MenuItemBase {
public:
    using MenuItemBase::MenuItemBase;
    std::string className() const override { return "CPMStarItem"; }

    /// Takes the unit away when one was loaded (none ever is).
    void unload();
    bool loaded() const { return loaded_; }
    double poolId() const { return poolId_; }
    double subPoolId() const { return subPoolId_; }
    /// The query that names this unit at the network: "poolid=7&subpoolid=0".
    std::string adUnitQuery() const;

    /// The opaque black box of an advert unit at the item's origin.
    static void drawAdvertBox(rt::Sprite& item);
    /// Logs, once per item, that the unit stays a box; nothing is requested.
    static void showBoxOnly(const std::string& query);

protected:
    void create() override;

private:
    double poolId_ = 0;
    double subPoolId_ = 0;
    bool loaded_ = false;
};

}  // namespace wrenfold::menu
