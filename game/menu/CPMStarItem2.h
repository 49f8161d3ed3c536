// The item type "cpmstar2": an advert unit named by content spot, shown as its black 300 by 250 box;
// like "cpmstar", it never loads the network's code.
#pragma once

#include "menu/MenuItemBase.h"

namespace wrenfold::menu {

class CPMStarItem2 : public MenuItemBase {
public:
    using MenuItemBase::MenuItemBase;
    std::string className() const override { return "CPMStarItem2"; }

    void unload();
    bool loaded() const { return loaded_; }
    const std::string& contentSpotId() const { return contentSpotId_; }
    /// "contentspotid=" and the spot, encoded.
    std::string adUnitQuery() const;

protected:
    void create() override;

private:
    std::string contentSpotId_;
    bool loaded_ = false;
};

}  // namespace wrenfold::menu
