/*
 * Runs text commands such as "playSound,click;stopMusic" against one shared table that maps a name
 * to its handlers. doAction splits the text into pieces, runPiece fills in variables and finds the
 * handlers, and `call` checks the argument count, adds defaults and invokes. Handlers of one name
 * run in the order they were registered. An exception from one of them ends the whole text, later
 * pieces included.
 */
#include "core/ActionManager.h"

#include <algorithm>

#include "core/Utility.h"
#include "rt/core/ClassState.h"
#include "rt/core/Error.h"

namespace wrenfold::core {
namespace {

// Empty fields are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty string.
// The result therefore has at least one element, which runPiece relies on when it takes the front.
std::vector<std::string> splitAll(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        if (at == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// The runtime's argument-count error, raised before a handler runs with the wrong field count.
constexpr int kArgumentCountMismatch = 1063;

}  // namespace

ActionManager::State& ActionManager::state() {
    static rt::ClassState<State> s;
    return *s;
}

// Unregistering compares this pointer, so whoever wants to remove the handler later must keep it.
ActionHandlerPtr ActionManager::makeHandler(std::function<void(const ActionArgs&)> fn, int required,
                                            ActionArgs defaults, bool variadic) {
    auto h = std::make_shared<ActionHandler>();
    h->fn = std::move(fn);
    h->required = required;
    h->defaults = std::move(defaults);
    h->variadic = variadic;
    return h;
}

void ActionManager::doAction(const std::string& text) {
    if (text.find(';') != std::string::npos) {
        // Each piece is substituted only when its turn comes, so a piece can use a variable that
        // an earlier one has just set.
        for (const auto& piece : splitAll(text, ';')) runPiece(piece);
        return;
    }
    runPiece(text);
}

void ActionManager::runPiece(const std::string& piece) {
    // Substitution comes after the ";" split and before the "," split, so a value may add fields.
    std::string substituted = Utility::replaceText(piece);
    ActionArgs fields = splitAll(substituted, ',');
    std::string name = fields.front();
    ActionArgs args(fields.begin() + 1, fields.end());

    auto& s = state();
    auto it = s.actions.find(name);
    // An unknown name goes to the DEFAULT handlers with the whole substituted piece as one
    // argument, commas included, or is ignored if none was ever registered. A name whose handlers
    // were all unregistered still has its entry, so it runs nothing and does not reach DEFAULT.
    if (it == s.actions.end()) {
        if (!s.defaultSet) return;
        auto defaults = s.actions["DEFAULT"];
        for (const auto& h : defaults) call("DEFAULT", h, {substituted});
        return;
    }
    // A copy: a handler may register or unregister while the list runs.
    auto handlers = it->second;
    for (const auto& h : handlers) call(name, h, args);
}

void ActionManager::call(const std::string& name, const ActionHandlerPtr& handler, const ActionArgs& args) {
    const int given = static_cast<int>(args.size());
    // With one required field and one default, 1 or 2 arguments pass while 0 or 3 throw. A
    // variadic handler has no upper limit.
    const int most = handler->required + static_cast<int>(handler->defaults.size());
    if (given < handler->required || (!handler->variadic && given > most)) {
        throw rt::Error(
            "Argument count mismatch on action " + name + ". Expected " + std::to_string(handler->required) +
                (handler->variadic ? " or more"
                                   : (most > handler->required ? "-" + std::to_string(most) : "")) +
                ", got " + std::to_string(given) + ".",
            kArgumentCountMismatch, "ArgumentError");
    }
    ActionArgs full = args;
    // Only the missing tail is filled: with 1 given, 1 required and defaults {"default"}, i = 1
    // takes defaults[0]. The check above ensures given >= required, so the index cannot be
    // negative.
    for (int i = given; i < most; ++i) full.push_back(handler->defaults[i - handler->required]);
    handler->fn(full);
}

void ActionManager::registerAction(const std::string& name, ActionHandlerPtr handler,
                                   std::source_location where) {
    auto& s = state();
    if (name == "DEFAULT") s.defaultSet = true;
    // Nothing filters duplicates: a handler registered twice under a name runs twice, and each
    // unregister removes one entry.
    s.actions[name].push_back(std::move(handler));
    std::string place = where.file_name() && *where.file_name()
                            ? std::string(where.file_name()) + ":" + std::to_string(where.line())
                            : std::string("unknown");
    s.registerLog += name + ":\n\t" + place + "\n";
}

void ActionManager::unregister(const std::string& name, const ActionHandlerPtr& handler) {
    auto& s = state();
    auto it = s.actions.find(name);
    if (it == s.actions.end()) return;
    auto pos = std::find(it->second.begin(), it->second.end(), handler);
    if (pos != it->second.end()) it->second.erase(pos);
}

// Only the handlers go; the registration log and the DEFAULT flag stay, whereas `reset` replaces
// the whole state.
void ActionManager::clear() { state().actions.clear(); }

bool ActionManager::hasHandlers(const std::string& name) {
    auto it = state().actions.find(name);
    return it != state().actions.end() && !it->second.empty();
}

void ActionManager::reset() { state() = State{}; }

}  // namespace wrenfold::core
