// The container of one `item` element of an overlay menu: builds the item its type names.
#pragma once

#include <memory>

#include "rt/display/Sprite.h"
#include "rt/xml/Xml.h"

namespace brindlecove::zkgamewrapper::menu {

class MenuScreen;
class MenuItemBase;

/// type "static" builds a MenuItemBase, "button" a CustomButton; any other type builds nothing.
/// The container sits at the element's x, y; visible and mouseEnabled apply to it.
class MenuItem : public rt::Sprite {
public:
    static std::shared_ptr<MenuItem> create(const std::shared_ptr<MenuScreen>& screen, rt::XmlNode itemElement);
    MenuItem(std::weak_ptr<MenuScreen> screen, rt::XmlNode itemElement);
    std::string className() const override { return "MenuItem"; }

    void createItem();
    void dispose();

    rt::XmlNode myData;
    std::shared_ptr<MenuItemBase> myItem;

private:
    std::weak_ptr<MenuScreen> screen_;
};

}  // namespace brindlecove::zkgamewrapper::menu
