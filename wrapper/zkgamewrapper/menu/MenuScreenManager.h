// The menus of one promotion overlay: shows one `menu` element of its XML at a time.
#pragma once

#include <memory>
#include <string>

#include "assets/ActionManager.h"
#include "rt/display/Sprite.h"
#include "rt/xml/Xml.h"

namespace brindlecove::zkgamewrapper::menu {

class MenuScreen;

/// Registers "showMenu" + the overlay name on the wrapper's dispatcher, so the overlay's buttons
/// switch its menus.
///   auto manager = MenuScreenManager::create(promotionRoot, "notifyDynamic");
///   manager->renderMenu("101");
class MenuScreenManager : public rt::Sprite {
public:
    static std::shared_ptr<MenuScreenManager> create(rt::XmlNode promotionXml, std::string overlayName);
    MenuScreenManager(rt::XmlNode promotionXml, std::string overlayName);
    ~MenuScreenManager() override;
    std::string className() const override { return "MenuScreenManager"; }

    /// Replaces the menu shown by the first `menu` whose id equals `menuId` (an empty menu when none does).
    void renderMenu(const std::string& menuId);

    std::shared_ptr<MenuScreen> currentMenu() const { return currentMenu_; }
    const std::string& overlayName() const { return overlayName_; }

private:
    rt::XmlNode promotionXml_;
    std::string overlayName_;
    std::shared_ptr<MenuScreen> currentMenu_;
    bool renderedBefore_ = false;
    assets::ActionHandler showMenuHandler_;
};

}  // namespace brindlecove::zkgamewrapper::menu
