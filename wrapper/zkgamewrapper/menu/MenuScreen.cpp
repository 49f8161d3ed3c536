#include "zkgamewrapper/menu/MenuScreen.h"

#include "assets/ActionManager.h"
#include "zkgamewrapper/menu/MenuItem.h"

namespace brindlecove::zkgamewrapper::menu {

std::shared_ptr<MenuScreen> MenuScreen::create(rt::XmlNode menuElement, std::string overlayName) {
    return std::make_shared<MenuScreen>(std::move(menuElement), std::move(overlayName));
}

MenuScreen::MenuScreen(rt::XmlNode menuElement, std::string overlayName)
    : parentMenuName(std::move(overlayName)), renderData(std::move(menuElement)) {}

void MenuScreen::renderMenu() {
    active = true;
    if (!renderData) return;
    auto self = std::static_pointer_cast<MenuScreen>(shared_from_this());
    for (const auto& element : renderData.children("item")) {
        auto item = MenuItem::create(self, element);
        menuList.push_back(item);
        addChild(item);
    }
    // Enter actions run as written: no substitution and no "showMenu" rewrite on this path.
    // The element list is a copy and `self` holds the screen, so an action that replaces this
    // menu leaves the loop on live objects.
    for (const auto& enter : renderData.children("enterAction")) assets::ActionManager::doAction(enter.attr("action"));
}

void MenuScreen::dispose() {
    active = false;
    // A copy: an item's dispose may reach back into this screen.
    auto items = menuList;
    for (const auto& item : items) item->dispose();
}

}  // namespace brindlecove::zkgamewrapper::menu
