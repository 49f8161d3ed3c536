#include "hiddenObject/HiddenObjectGame.h"

#include "core/ActionManager.h"
#include "core/AssetLibrary.h"
#include "hiddenObject/HiddenObjectInterface.h"

namespace wrenfold::hiddenObject {

using core::ActionManager;

std::shared_ptr<HiddenObjectGame> HiddenObjectGame::create() {
    auto game = std::make_shared<HiddenObjectGame>();
    game->hoInterface = HiddenObjectInterface::create(game);
    core::AssetLibrary::registerMovieclip("hiddenObject", game->hoInterface);
    std::weak_ptr<HiddenObjectGame> weak = game;
    game->endGameHandler_ = ActionManager::makeHandler([weak](const core::ActionArgs&) {
        if (auto self = weak.lock()) self->endGame();
    });
    ActionManager::registerAction("gameLevelEndGame", game->endGameHandler_);
    return game;
}

HiddenObjectGame::~HiddenObjectGame() {
    if (endGameHandler_) ActionManager::unregister("gameLevelEndGame", endGameHandler_);
}

void HiddenObjectGame::endGame() {
    if (hoInterface) hoInterface->stopTimer();
}

}  // namespace wrenfold::hiddenObject
