// The game's action registry: action strings ("showMenu,won;playSound,x") run against named handlers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

namespace wrenfold::core {

using ActionArgs = std::vector<std::string>;

/// A handler with its parameter list: `required` fields, then optional ones that take `defaults`
/// when absent, then (when `variadic`) any number more. Identity is the object, so the same
/// handler can be unregistered.
struct ActionHandler {
    std::function<void(const ActionArgs&)> fn;
    int required = 0;
    ActionArgs defaults;
    bool variadic = false;
};
using ActionHandlerPtr = std::shared_ptr<ActionHandler>;

/// Class-level registry, one per module load.
///   auto h = ActionManager::makeHandler([](const ActionArgs& a) { showMenu(a[0]); }, 1);
///   ActionManager::registerAction("showMenu", h);
///   ActionManager::doAction("showMenu,{nextMenu}");  // placeholder substituted, then split
class ActionManager {
public:
    static ActionHandlerPtr makeHandler(std::function<void(const ActionArgs&)> fn, int required = 0,
                                        ActionArgs defaults = {}, bool variadic = false);

    /// Runs an action string. A handler's error is not caught: it ends the rest of the string.
    static void doAction(const std::string& text);
    /// Appends a handler to the name's list ("register" of the framework; the word is taken in C++).
    static void registerAction(const std::string& name, ActionHandlerPtr handler,
                               std::source_location where = std::source_location::current());
    /// Removes the first registration of that handler under the name; an emptied list stays.
    static void unregister(const std::string& name, const ActionHandlerPtr& handler);
    /// Empties the table; the "DEFAULT" flag stays as it was.
    static void clear();

    static bool hasHandlers(const std::string& name);
    static const std::string& registerLog() { return state().registerLog; }
    /// Back to a fresh module's registry (tests; a module load starts with this state).
    static void reset();

private:
    struct State {
        std::map<std::string, std::vector<ActionHandlerPtr>> actions;
        bool defaultSet = false;
        std::string registerLog;
    };
    static State& state();
    static void runPiece(const std::string& piece);
    static void call(const std::string& name, const ActionHandlerPtr& handler, const ActionArgs& args);
};

}  // namespace wrenfold::core
