#include "menu/MenuScreenManager.h"

#include "StatsManager.h"
#include "core/ActionManager.h"
#include "core/DataXML.h"
#include "core/GameState.h"
#include "menu/MenuScreen.h"
#include "rt/core/ClassState.h"
#include "rt/core/Log.h"

using wrenfold::core::ActionManager;
using wrenfold::core::GameState;

namespace wrenfold::menu {

std::weak_ptr<MenuScreenManager> MenuScreenManager::REFERENCE;
static const rt::ClassReset resetREFERENCE(MenuScreenManager::REFERENCE);

std::shared_ptr<MenuScreenManager> MenuScreenManager::create() { return create(core::DataXML::root()); }

std::shared_ptr<MenuScreenManager> MenuScreenManager::create(const rt::XmlNode& menuXml) {
    auto manager = std::make_shared<MenuScreenManager>();
    REFERENCE = manager;
    manager->menuXml_ = menuXml;
    manager->prefix_ = GameState::isSet("menuAppend") ? GameState::getText("menuAppend") : std::string();
    manager->setVisible(false);
    return manager;
}

rt::XmlNode MenuScreenManager::findMenu(const std::string& name) const {
    auto menus = menuXml_.children("menu");
    for (const auto& m : menus)
        if (m.attr("id") == prefix_ + name) return m;
    for (const auto& m : menus)
        if (m.attr("id") == prefix_ + "root") return m;
    for (const auto& m : menus)
        if (m.attr("label") == prefix_ + "root") return m;
    return {};
}

void MenuScreenManager::renderMenu(const std::string& mName, bool, bool skipAudio) {
    if (StatsManager::REFERENCE) StatsManager::REFERENCE->customMetric(mName, "menuScreens");
    GameState::set("currentMenuName", mName);
    rt::XmlNode menu = findMenu(mName);
    if (!menu) {
        // Without any root menu there is nothing sensible to show: the shown screen stays.
        rt::logError("MenuScreenManager", "no menu " + mName + " and no root menu; the screen stays");
        return;
    }
    if (menu.hasAttr("transition")) {
        GameState::set("useCustomTransition", true);
        GameState::set("transitionToUse", menu.attr("transition"));
    } else {
        GameState::set("useCustomTransition", false);
    }
    if (menu.hasAttr("transitionTime")) {
        GameState::set("useCustomTransitionTime", true);
        GameState::set("customTransitionTime", rt::parseNumber(menu.attr("transitionTime")));
    } else {
        GameState::set("useCustomTransitionTime", false);
    }
    if (menu.hasAttr("menuAudio") && !skipAudio)
        ActionManager::doAction("playMenuAudio," + menu.attr("menuAudio"));
    setVisible(true);
    setAlpha(1);

    unsigned mine = ++renders_;
    if (!firstRender_ && currentMenu_) {
        auto old = currentMenu_;
        old->dispose();
        // An exit action that showed a menu of its own has replaced the screen already.
        if (renders_ != mine) return;
        if (old->parent()) removeChild(old);
        if (currentMenu_ == old) currentMenu_ = nullptr;
    }
    firstRender_ = false;
    auto screen = MenuScreen::create(menu);
    currentMenu_ = screen;
    addChildAt(screen, 0);
    screen->renderMenu();
}

}  // namespace wrenfold::menu
