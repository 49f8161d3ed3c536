/*
 * Builds a menu's items, timers and actions from its element and takes them down again. create
 * only stores the element; renderMenu then makes the items, runs the load action, creates the
 * timers and runs the enter actions, in that order. dispose runs the exit actions while items and
 * timers still exist, then ends both lists from last to first.
 */
#include "menu/MenuScreen.h"

#include "core/ActionManager.h"
#include "menu/MenuItem.h"
#include "menu/MenuItemBase.h"
#include "menu/TimerItem.h"

using wrenfold::core::ActionManager;

namespace wrenfold::menu {

std::shared_ptr<MenuScreen> MenuScreen::create(const rt::XmlNode& menuElement) {
    auto screen = std::make_shared<MenuScreen>();
    screen->renderData_ = menuElement;
    return screen;
}

std::vector<ImageExport> MenuScreen::exportPNGs() const {
    std::vector<ImageExport> records;
    for (const auto& holder : menuList_) {
        // A holder of an unknown type has no item.
        if (!holder->myItem()) continue;
        for (auto& record : holder->myItem()->exportPNG()) records.push_back(std::move(record));
    }
    return records;
}

void MenuScreen::renderMenu() {
    active_ = true;
    // Weak, because the screen owns its holders and they own the items: a strong pointer back
    // would keep all of them alive.
    std::weak_ptr<MenuScreen> weak = std::static_pointer_cast<MenuScreen>(shared_from_this());
    // Any action run below may show another menu and so dispose this screen; building stops then.
    for (const auto& item : renderData_.children("item")) {
        auto holder = MenuItem::create(weak, item);
        if (disposed_) {
            // This holder is not in the list yet, so the screen's dispose did not reach it.
            holder->dispose();
            return;
        }
        menuList_.push_back(holder);
        addChild(holder);
    }
    if (renderData_.hasAttr("onLoadAction")) ActionManager::doAction(renderData_.attr("onLoadAction"));
    for (const auto& timer : renderData_.children("timer")) {
        if (disposed_) return;
        timerList_.push_back(TimerItem::create(weak, timer));
    }
    for (const auto& enter : renderData_.children("enterAction")) {
        if (disposed_) return;
        ActionManager::doAction(enter.attr("action"));
    }
}

void MenuScreen::dispose() {
    if (disposed_) return;
    // Set before the exit actions run, so one that disposes this screen again returns at once.
    disposed_ = true;
    active_ = false;
    for (const auto& exit : renderData_.children("exitAction")) ActionManager::doAction(exit.attr("action"));
    for (auto it = timerList_.rbegin(); it != timerList_.rend(); ++it) (*it)->destroy();
    timerList_.clear();
    for (auto it = menuList_.rbegin(); it != menuList_.rend(); ++it) (*it)->dispose();
    menuList_.clear();
}

}  // namespace wrenfold::menu
