/*
 * Picks the button's text from its variable, and on a click changes the variable, runs the action,
 * then refreshes the text and plays the sound.
 */
#include "menu/CustomStateButton.h"

#include "core/ActionManager.h"
#include "core/GameState.h"
#include "rt/core/Log.h"

using wrenfold::core::ActionManager;
using wrenfold::core::GameState;

namespace wrenfold::menu {

std::string CustomStateButton::getBaseText() {
    rt::Value v = GameState::get(myData_.attr("varName"));
    bool on = varEquals(v, "true") || varEquals(v, 1.0);
    return myData_.attr(on ? "trueStateText" : "falseStateText");
}

void CustomStateButton::buttonClick() {
    // The action may dispose of this item; keep holds the object alive until the disposed() check
    // below has read it.
    auto keep = shared_from_this();
    std::string action = myData_.attr("action");
    std::string var = myData_.attr("varName");
    if (action == "toggleVar") {
        rt::Value v = GameState::get(var);
        GameState::set(var, v.isString() && v.asString() == "true" ? "false" : "true");
    }
    try {
        runActions(action);
    } catch (const std::exception& e) {
        // A bare "toggleVar" names no variable: its handler refuses; the text follows next frame.
        rt::logDebug("CustomStateButton", std::string("action ") + action + " refused: " + e.what());
        // A refused action skips the immediate text refresh and the click sound, but a flip made
        // above stays.
        return;
    }
    if (disposed()) return;
    setText();
    if (myData_.attr("disableSound") != "true") ActionManager::doAction("buttonClickSound");
}

}  // namespace wrenfold::menu
