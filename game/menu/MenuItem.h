// The holder of one `item` element: makes the item object that `type` names, places and shows it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "rt/display/DisplayObjectContainer.h"
#include "rt/xml/Xml.h"

namespace wrenfold::menu {

class MenuScreen;
class MenuItemBase;

///   auto holder = MenuItem::create(screen, itemElement);   // builds its item at once
///   holder->dispose();
class MenuItem : public rt::DisplayObjectContainer {
public:
    /// Makes and builds an item object of one type.
    using Maker =
        std::function<std::shared_ptr<MenuItemBase>(const std::weak_ptr<MenuScreen>&, const rt::XmlNode&)>;

    static std::shared_ptr<MenuItem> create(const std::weak_ptr<MenuScreen>& screen, const rt::XmlNode& item);
    std::string className() const override { return "MenuItem"; }

    void dispose();

    const std::shared_ptr<MenuItemBase>& myItem() const { return myItem_; }
    const rt::XmlNode& myData() const { return myData_; }

    /// The maker of a type, or an empty function for a type that leaves its holder empty.
    static Maker makerFor(const std::string& type);

    MenuItem() = default;

private:
    std::weak_ptr<MenuScreen> screen_;
    rt::XmlNode myData_;
    std::shared_ptr<MenuItemBase> myItem_;
};

}  // namespace wrenfold::menu
