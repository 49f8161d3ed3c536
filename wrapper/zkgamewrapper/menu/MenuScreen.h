// One rendered `menu` element of a promotion overlay: its items in document order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rt/display/Sprite.h"
#include "rt/xml/Xml.h"

namespace brindlecove::zkgamewrapper::menu {

class MenuItem;

/// Built by the overlay's menu manager; `renderMenu` builds the items and dispatches the enter
/// actions as written, `dispose` drops them.
class MenuScreen : public rt::Sprite {
public:
    static std::shared_ptr<MenuScreen> create(rt::XmlNode menuElement, std::string overlayName);
    MenuScreen(rt::XmlNode menuElement, std::string overlayName);
    std::string className() const override { return "MenuScreen"; }

    void renderMenu();
    void dispose();

    std::string parentMenuName;
    rt::XmlNode renderData;
    std::vector<std::shared_ptr<MenuItem>> menuList;
    bool active = false;
};

}  // namespace brindlecove::zkgamewrapper::menu
