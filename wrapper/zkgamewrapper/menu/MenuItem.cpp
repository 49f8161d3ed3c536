/*
 * Wraps a single menu element in a positioned container. create makes the object and runs
 * createItem, which picks the item class from the type attribute, adds the item as a child and
 * applies position, visibility and mouse settings to the container.
 */
#include "zkgamewrapper/menu/MenuItem.h"

#include "zkgamewrapper/menu/CustomButton.h"
#include "zkgamewrapper/menu/MenuItemBase.h"
#include "zkgamewrapper/menu/MenuNumbers.h"

namespace brindlecove::zkgamewrapper::menu {

std::shared_ptr<MenuItem> MenuItem::create(const std::shared_ptr<MenuScreen>& screen, rt::XmlNode itemElement) {
    auto item = std::make_shared<MenuItem>(screen, std::move(itemElement));
    item->createItem();
    return item;
}

MenuItem::MenuItem(std::weak_ptr<MenuScreen> screen, rt::XmlNode itemElement)
    : myData(std::move(itemElement)), screen_(std::move(screen)) {}

void MenuItem::createItem() {
    const std::string type = myData.attr("type");
    if (type == "static") {
        myItem = MenuItemBase::create(screen_, myData);
    } else if (type == "button") {
        myItem = CustomButton::create(screen_, myData);
    } else {
        return;  // nothing built; the container stays empty at 0,0
    }
    addChild(myItem);
    setX(attrNumber(myData, "x", 0));
    setY(attrNumber(myData, "y", 0));
    // Present with anything but "true", even "True", hides the container; an absent attribute
    // leaves visibility untouched.
    if (myData.hasAttr("visible")) setVisible(myData.attr("visible") == "true");
    // Here just the exact text "false" has an effect. The children are switched off too, since the
    // built item is a child and could otherwise still take the pointer.
    if (myData.attr("mouseEnabled") == "false") {
        setMouseEnabled(false);
        setMouseChildren(false);
    }
}

void MenuItem::dispose() {
    // Null when the type matched neither item class.
    if (myItem) myItem->dispose();
}

}  // namespace brindlecove::zkgamewrapper::menu
