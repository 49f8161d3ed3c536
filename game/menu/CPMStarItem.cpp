#include "menu/CPMStarItem.h"

#include <cmath>

#include "Preloader.h"
#include "rt/core/Log.h"
#include "rt/core/Value.h"

namespace wrenfold::menu {

namespace {

double idNumber(const rt::XmlNode& node, const char* name) {
    if (!node.hasAttr(name)) return 0;
    double v = rt::parseNumber(node.attr(name));
    return std::isfinite(v) ? v : 0;
}

}  // namespace

void CPMStarItem::drawAdvertBox(rt::Sprite& item) {
    item.graphics().beginFill(0x000000, 1);
    item.graphics().drawRect(0, 0, 300, 250);
    item.graphics().endFill();
}

void CPMStarItem::showBoxOnly(const std::string& query) {
    rt::logInfo("Advert", "advert unit " + query + " shows its box: adverts that bring their own code are not loaded");
}

std::string CPMStarItem::adUnitQuery() const {
    return "poolid=" + rt::numberToString(poolId_) + "&subpoolid=" + rt::numberToString(subPoolId_);
}

void CPMStarItem::create() {
    poolId_ = idNumber(myData_, "poolID");
    subPoolId_ = idNumber(myData_, "subPoolID");
    drawAdvertBox(*this);
    MenuItemBase::create();
    checkStates();
    // Hidden at creation, or in authoring mode, the unit is never asked for; otherwise it would be
    // code from outside, which the game does not run.
    if (!visible() || Preloader::gameInBuilder) return;
    showBoxOnly(adUnitQuery());
}

void CPMStarItem::unload() {
    if (!loaded_) return;
    loaded_ = false;
}

}  // namespace wrenfold::menu
