/*
 * Draws the advert box and logs the unit named by the contentSpotId attribute, borrowing both
 * steps from CPMStarItem.
 */
#include "menu/CPMStarItem2.h"

#include "Preloader.h"
#include "menu/CPMStarItem.h"
#include "rt/core/UrlEncoding.h"

namespace wrenfold::menu {

// A spot "a b" gives "contentspotid=a%20b".
std::string CPMStarItem2::adUnitQuery() const { return "contentspotid=" + rt::encodeURIComponent(contentSpotId_); }

void CPMStarItem2::create() {
    contentSpotId_ = myData_.attr("contentSpotId");
    CPMStarItem::drawAdvertBox(*this);
    MenuItemBase::create();
    checkStates();
    if (!visible() || Preloader::gameInBuilder) return;
    CPMStarItem::showBoxOnly(adUnitQuery());
}

void CPMStarItem2::unload() {
    if (!loaded_) return;
    loaded_ = false;
}

}  // namespace wrenfold::menu
