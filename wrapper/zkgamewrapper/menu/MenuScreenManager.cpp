#include "zkgamewrapper/menu/MenuScreenManager.h"

#include "rt/core/Bound.h"
#include "zkgamewrapper/menu/MenuScreen.h"

namespace brindlecove::zkgamewrapper::menu {

std::shared_ptr<MenuScreenManager> MenuScreenManager::create(rt::XmlNode promotionXml, std::string overlayName) {
    auto manager = std::make_shared<MenuScreenManager>(std::move(promotionXml), std::move(overlayName));
    manager->showMenuHandler_ = assets::ActionManager::makeHandler(
        rt::bound(manager, [](MenuScreenManager& self, const assets::ActionArgs& args) {
            self.renderMenu(args.empty() ? std::string() : args.front());
        }));
    assets::ActionManager::registerAction("showMenu" + manager->overlayName_, manager->showMenuHandler_);
    return manager;
}

MenuScreenManager::MenuScreenManager(rt::XmlNode promotionXml, std::string overlayName)
    : promotionXml_(std::move(promotionXml)), overlayName_(std::move(overlayName)) {}

MenuScreenManager::~MenuScreenManager() = default;

void MenuScreenManager::renderMenu(const std::string& menuId) {
    rt::XmlNode found;
    for (const auto& menu : promotionXml_.children("menu")) {
        if (menu.attr("id") == menuId) {
            found = menu;
            break;
        }
    }
    // Held until this call ends: the old screen may be the one whose button asked for the change.
    auto previous = currentMenu_;
    if (renderedBefore_ && previous) {
        previous->dispose();
        if (previous->parent()) removeChild(previous);
    }
    currentMenu_ = MenuScreen::create(found, overlayName_);
    addChildAt(currentMenu_, 0);
    renderedBefore_ = true;
    // Kept in a local: an enter action may replace the current menu again.
    auto screen = currentMenu_;
    screen->renderMenu();
}

}  // namespace brindlecove::zkgamewrapper::menu
