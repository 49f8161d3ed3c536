// The hidden-object engine: made once when the game starts, it makes the play element, files it
// (and its find-these list) as the game elements "hiddenObject" and "itemList", and stops the
// clock on "gameLevelEndGame". It shows nothing itself.
#pragma once

#include <memory>
#include <string>

#include "core/ActionRegistrations.h"
#include "rt/display/Sprite.h"

namespace wrenfold::core {
struct ActionHandler;
}

namespace wrenfold::hiddenObject {

class HiddenObjectInterface;

class HiddenObjectGame : public rt::Sprite {
public:
    static std::shared_ptr<HiddenObjectGame> create();
    ~HiddenObjectGame() override;
    std::string className() const override { return "HiddenObjectGame"; }

    void endGame();

    std::shared_ptr<HiddenObjectInterface> hoInterface;

    HiddenObjectGame() = default;

private:
    core::ActionRegistrations actions_;
};

}  // namespace wrenfold::hiddenObject
