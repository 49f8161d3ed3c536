#include "assets/ActionManager.h"

#include "rt/core/ClassState.h"
#include "rt/core/Log.h"
#include "zkgamewrapper/SplitText.h"

namespace brindlecove::assets {
namespace {

using zkgamewrapper::splitEvery;

constexpr const char* kTag = "ActionManager";

}  // namespace

ActionManager::State& ActionManager::state() {
    static rt::ClassState<State> s;
    return *s;
}

ActionHandler ActionManager::makeHandler(std::function<void(const ActionArgs&)> fn) {
    return std::make_shared<const std::function<void(const ActionArgs&)>>(std::move(fn));
}

void ActionManager::registerAction(const std::string& name, ActionHandler handler) {
    auto& s = state();
    if (name == "DEFAULT") s.defaultSet = true;
    s.table[name].push_back(std::move(handler));
}

void ActionManager::unregister(const std::string& name, const ActionHandler& handler) {
    auto it = state().table.find(name);
    if (it == state().table.end()) return;
    auto& list = it->second;
    for (auto h = list.begin(); h != list.end(); ++h) {
        if (*h == handler) {
            list.erase(h);
            return;
        }
    }
}

void ActionManager::clear() { state().table.clear(); }

bool ActionManager::defaultSet() { return state().defaultSet; }

size_t ActionManager::handlerCount(const std::string& name) {
    auto it = state().table.find(name);
    return it == state().table.end() ? 0 : it->second.size();
}

void ActionManager::doAction(const std::string& text) {
    if (text.find(';') != std::string::npos) {
        for (const auto& piece : splitEvery(text, ';')) doAction(piece);
        return;
    }
    runPiece(text);
}

void ActionManager::runPiece(const std::string& piece) {
    auto fields = splitEvery(piece, ',');
    const std::string name = fields.front();
    const ActionArgs args(fields.begin() + 1, fields.end());
    auto& s = state();
    auto it = s.table.find(name);
    if (it == s.table.end()) {
        rt::logDebug(kTag, "Unhandled action: " + name);
        if (!s.defaultSet) return;
        rt::logDebug(kTag, "Passing to the default handler:");
        // A copy: a handler may register or unregister under its own name while the list runs.
        auto found = s.table.find("DEFAULT");
        if (found == s.table.end()) return;
        auto defaults = found->second;
        for (const auto& handler : defaults) (*handler)({piece});
        return;
    }
    auto handlers = it->second;
    for (const auto& handler : handlers) (*handler)(args);
}

}  // namespace brindlecove::assets
