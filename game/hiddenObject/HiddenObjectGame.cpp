/*
 * Sets the engine up in one factory call, because the play element and the bound action both need
 * a game that is already under shared ownership.
 */
#include "hiddenObject/HiddenObjectGame.h"

#include "core/ActionManager.h"
#include "core/AssetLibrary.h"
#include "hiddenObject/HiddenObjectInterface.h"
#include "rt/core/Bound.h"

namespace wrenfold::hiddenObject {

using core::ActionManager;

std::shared_ptr<HiddenObjectGame> HiddenObjectGame::create() {
    auto game = std::make_shared<HiddenObjectGame>();
    game->hoInterface = HiddenObjectInterface::create(game);
    core::AssetLibrary::registerMovieclip("hiddenObject", game->hoInterface);
    game->actions_.add("gameLevelEndGame", rt::bound(game, &HiddenObjectGame::endGame));
    return game;
}

HiddenObjectGame::~HiddenObjectGame() = default;

// An instance made without create() has no play element, hence the test.
void HiddenObjectGame::endGame() {
    if (hoInterface) hoInterface->stopTimer();
}

}  // namespace wrenfold::hiddenObject
