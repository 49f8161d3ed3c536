// Action strings with variable substitution, and the arithmetic of calculateValue, on game variables
// the input itself sets.
#include <string>

#include "FuzzSupport.h"
#include "core/ActionManager.h"
#include "core/GameState.h"
#include "core/Utility.h"
#include "rt/core/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::runtime();
    static bool ready = [] {
        wrenfold::core::GameState::init();
        return true;
    }();
    (void)ready;
    std::string text = fuzzsupport::text(data, size);
    // Variables that refer to each other make substitution recurse.
    wrenfold::core::GameState::set("a", "{b}");
    wrenfold::core::GameState::set("b", "{a}{a}");
    wrenfold::core::GameState::set("n", "12.5");
    wrenfold::core::Utility::replaceText(text);
    wrenfold::core::Utility::calculateValue(text);
    wrenfold::core::Utility::resolveMathString(text);
    try {
        wrenfold::core::ActionManager::doAction(text);
    } catch (const rt::Error&) {
        // A wrong argument count raises, as it does for the game; the loop's guard logs it there.
    }
    return 0;
}
