// The game's global variables: declared ones with a kind and a start value, plus dynamic names,
// and the saved progress in the local store "saveState" + the first word of the game name.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "rt/core/Value.h"

namespace rt {
class SharedObject;
}

namespace wrenfold::core {

/// Class-level only; one store per module load.
///   GameState::set("hintsLeft", "3");          // a number variable: holds 3
///   GameState::getText("neverSet") == "null";  // as substituted into texts
class GameState {
public:
    enum class Kind { Text, Number, Integer, Boolean };

    /// Registers "setVar", "restoreMode" and "toggleVar", sets the start-up values, reads the game
    /// name from the configuration and loads the saved progress a first time.
    static void init();
    static void loadPreviousGame();
    /// Stores the progress keys, sends "saveGame" to the external API layer and writes the slot.
    static void saveProgress();

    /// Undefined for a name never set.
    static rt::Value get(const std::string& name);
    /// A declared variable converts the value to its kind; a dynamic name keeps it as given.
    static void set(const std::string& name, const rt::Value& value);
    /// Grows with every write and reset: what was read from the variables still holds while it stays.
    static uint64_t revision();
    /// A `gameVar` element's value: as `set`, except that any text makes a Boolean variable true.
    static void setFromConfig(const std::string& name, const std::string& text);
    /// The value as substituted into texts: "null" for nothing, numbers as the runtime writes them.
    static std::string getText(const std::string& name);
    static double getNumber(const std::string& name) { return get(name).toNumber(); }
    /// True when the name holds something (not nothing).
    static bool isSet(const std::string& name) { return !get(name).isNullish(); }
    static std::optional<Kind> declaredKind(const std::string& name);

    /// The game's comparison: text with text only when identical, text with number by the text's
    /// numeric value, a Boolean as 1 or 0 against numbers and texts.
    static bool equals(const rt::Value& a, const rt::Value& b);

    /// "saveState" followed by the game name up to its first blank.
    static std::string slotName();
    /// The saved-progress store opened last (null before the first load or save).
    static std::shared_ptr<rt::SharedObject> myShared();
    /// The `saveGame` element text of the last save.
    static const std::string& lastSaveGameXml();

    /// Declared start values, no dynamic names: the state of a freshly loaded module.
    static void reset();

    static constexpr int kScoreSlots = 100;

private:
    struct Entry {
        rt::Value value;
        std::optional<Kind> kind;  // empty: a dynamic name
    };
    struct State;
    static State& state();
    static rt::Value convert(Kind kind, const rt::Value& value);
    static std::shared_ptr<rt::SharedObject> openSlot();
    static void registerActions();
};

}  // namespace wrenfold::core
