// One shown menu: its item holders in document order, its timers, and its entry and exit actions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "menu/ImageExport.h"
#include "rt/display/DisplayObjectContainer.h"
#include "rt/xml/Xml.h"

namespace wrenfold::menu {

class MenuItem;
class TimerItem;

///   auto screen = MenuScreen::create(menuElement);
///   screen->renderMenu();   // items, onLoadAction, timers, enterAction children
///   screen->dispose();      // exitAction children, timers and items last made first
class MenuScreen : public rt::DisplayObjectContainer {
public:
    static std::shared_ptr<MenuScreen> create(const rt::XmlNode& menuElement);
    std::string className() const override { return "MenuScreen"; }

    void renderMenu();
    void dispose();
    /// The export records of every item of this screen, in its order (for an authoring tool).
    std::vector<ImageExport> exportPNGs() const;

    bool active() const { return active_; }
    const rt::XmlNode& renderData() const { return renderData_; }
    const std::vector<std::shared_ptr<MenuItem>>& menuList() const { return menuList_; }
    const std::vector<std::shared_ptr<TimerItem>>& timerList() const { return timerList_; }

    MenuScreen() = default;

private:
    rt::XmlNode renderData_;
    std::vector<std::shared_ptr<MenuItem>> menuList_;
    std::vector<std::shared_ptr<TimerItem>> timerList_;
    bool active_ = false;
    bool disposed_ = false;
};

}  // namespace wrenfold::menu
