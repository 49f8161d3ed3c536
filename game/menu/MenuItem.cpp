/*
 * Picks an item class by the `type` text of an `item` element, has it built, and puts the result
 * inside a holder. The holder carries position, visibility, name and mouse settings from the
 * element, while the item inside handles its own scale, opacity and filters. makerFor looks the
 * type up in a table and create calls what it finds, so a new item type needs an entry there.
 */
#include "menu/MenuItem.h"

#include <cmath>
#include <map>

#include "core/Utility.h"
#include "menu/CPMStarItem.h"
#include "menu/CPMStarItem2.h"
#include "menu/CustomBar.h"
#include "menu/CustomButton.h"
#include "menu/CustomButtonWithStates.h"
#include "menu/CustomIndicator.h"
#include "menu/CustomStateButton.h"
#include "menu/CustomTextInput.h"
#include "menu/FlintEffectItem.h"
#include "menu/GallerySelectorItem.h"
#include "menu/GameElementItem.h"
#include "menu/HiddenObjectSceneSelectorItem.h"
#include "menu/MenuItemBase.h"
#include "menu/SceneSelectorItem.h"
#include "menu/SceneViewItem.h"
#include "menu/SharedPictureItem.h"

using wrenfold::core::Utility;

namespace wrenfold::menu {

namespace {

template <class T>
MenuItem::Maker maker() {
    return [](const std::weak_ptr<MenuScreen>& screen,
              const rt::XmlNode& data) -> std::shared_ptr<MenuItemBase> {
        return MenuItemBase::make<T>(screen, data);
    };
}

// Built on the first call and then shared; the entries hold functions only, so no item exists
// until a maker is called.
const std::map<std::string, MenuItem::Maker>& table() {
    static const std::map<std::string, MenuItem::Maker> types = {
        {"static", maker<MenuItemBase>()},
        {"button", maker<CustomButton>()},
        {"stateButton", maker<CustomStateButton>()},
        {"stateButton2", maker<CustomButtonWithStates>()},
        {"bar", maker<CustomBar>()},
        {"indicator", maker<CustomIndicator>()},
        {"textInput", maker<CustomTextInput>()},
        {"gameElement", maker<GameElementItem>()},
        {"hoSceneSelector", maker<HiddenObjectSceneSelectorItem>()},
        {"sceneSelector", maker<SceneSelectorItem>()},
        {"gallerySelector", maker<GallerySelectorItem>()},
        {"sharedPicture", maker<SharedPictureItem>()},
        {"sceneViewer", maker<SceneViewItem>()},
        {"flintEffect", maker<FlintEffectItem>()},
        {"cpmstar", maker<CPMStarItem>()},
        {"cpmstar2", maker<CPMStarItem2>()},
    };
    return types;
}

// An absent attribute or a result that is not finite gives 0, so a bad expression cannot put a NaN
// into the holder's coordinates.
double position(const rt::XmlNode& item, const char* name) {
    if (!item.hasAttr(name)) return 0;
    double v = Utility::calculateValue(item.attr(name));
    return std::isfinite(v) ? v : 0;
}

}  // namespace

MenuItem::Maker MenuItem::makerFor(const std::string& type) {
    auto it = table().find(type);
    return it == table().end() ? Maker() : it->second;
}

std::shared_ptr<MenuItem> MenuItem::create(const std::weak_ptr<MenuScreen>& screen, const rt::XmlNode& item) {
    auto holder = std::make_shared<MenuItem>();
    holder->screen_ = screen;
    holder->myData_ = item;
    // An empty maker tests false: an unknown type leaves the holder without a child and at its
    // default position, yet the settings below still apply to it.
    if (auto make = makerFor(item.attr("type"))) {
        holder->myItem_ = make(screen, item);
        holder->addChildAt(holder->myItem_, 0);
        holder->setX(position(item, "x"));
        holder->setY(position(item, "y"));
    }
    // This sets the holder's own flag. The item's checkStates changes only the item, so a variable
    // that shows the item does not bring back a holder hidden here.
    if (item.hasAttr("visible")) holder->setVisible(item.attr("visible") == "true");
    if (item.hasAttr("name")) holder->setName(item.attr("name"));
    if (item.attr("mouseEnabled") == "false") {
        holder->setMouseEnabled(false);
        holder->setMouseChildren(false);
    }
    return holder;
}

void MenuItem::dispose() {
    if (myItem_) myItem_->dispose();
}

}  // namespace wrenfold::menu
