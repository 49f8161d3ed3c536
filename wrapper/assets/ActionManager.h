// The wrapper's action dispatcher: action strings ("closeOverlay,notifyDynamic;setVar,k,v") run
// against handlers registered by name. Apart from the game's dispatcher of the same name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace brindlecove::assets {

using ActionArgs = std::vector<std::string>;
/// A handler's identity is its object, so the same handler can be unregistered.
using ActionHandler = std::shared_ptr<const std::function<void(const ActionArgs&)>>;

/// Class-level table, one for the whole wrapper. Nothing is substituted here: overlay buttons fill
/// their {name} placeholders before they dispatch.
///   auto h = ActionManager::makeHandler(rt::bound(this, &Overlays::closeOverlay));
///   ActionManager::registerAction("closeOverlay", h);
///   ActionManager::doAction("closeOverlay,notifyDynamic");  // handler gets {"notifyDynamic"}
class ActionManager {
public:
    ActionManager() = delete;
    static ActionHandler makeHandler(std::function<void(const ActionArgs&)> fn);
    /// Appends the handler to the name's list ("register"; the word is taken in C++). "DEFAULT"
    /// also sets the default flag for good.
    static void registerAction(const std::string& name, ActionHandler handler);
    /// Removes the first occurrence of the handler; the name's list stays, possibly empty.
    static void unregister(const std::string& name, const ActionHandler& handler);
    /// Empties the table; the default flag stays as it was.
    static void clear();
    /// Runs an action string: pieces split at ";", each split at "," into name and arguments,
    /// nothing trimmed, empty pieces dispatched as well.
    static void doAction(const std::string& text);

    static bool defaultSet();
    static size_t handlerCount(const std::string& name);

private:
    struct State {
        std::map<std::string, std::vector<ActionHandler>> table;
        bool defaultSet = false;
    };
    static State& state();
    static void runPiece(const std::string& piece);
};

}  // namespace brindlecove::assets
