#include "menu/GameElementItem.h"

#include "core/ActionManager.h"
#include "core/AssetLibrary.h"
#include "core/GameElement.h"
#include "rt/core/Log.h"

namespace wrenfold::menu {

void GameElementItem::create() {
    MenuItemBase::create();
    std::string id = myData_.attr("id");
    std::shared_ptr<rt::DisplayObject> element;
    // The play element may be filed as a game element or as a clip; either is taken.
    try {
        element = core::AssetLibrary::getGameElement(id);
    } catch (const std::exception&) {
        try {
            element = core::AssetLibrary::getMovieClip(id);
        } catch (const std::exception& e) {
            rt::logWarning("GameElementItem", "asset " + id + " is no game element: " + e.what());
        }
    }
    if (!element) {
        rt::logInfo("GameElementItem", "no game element " + id + " is registered; the item stays empty");
        return;
    }
    if (auto game = std::dynamic_pointer_cast<core::GameElement>(element)) game->receiveData(myData_);
    core::ActionManager::doAction("gameElementAddedToStage");
    addChild(element);
}

}  // namespace wrenfold::menu
