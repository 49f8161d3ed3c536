// Scripted answers per call name, with a record of every call.
#include "rt/ext/ScriptedProvider.h"

#include "rt/core/Error.h"
#include "rt/ext/ExtensionRegistry.h"

namespace rt {

// Stands in for an extension by looking up a handler for each call name and recording every call.
// The registry and the caller share one provider, so a test can script answers and inspect calls
// after installing it.
std::shared_ptr<ScriptedProvider> ScriptedProvider::install(const std::string& extensionId) {
    auto provider = std::make_shared<ScriptedProvider>();
    ExtensionRegistry::registerProvider(extensionId, std::static_pointer_cast<ExtensionProvider>(provider));
    return provider;
}

void ScriptedProvider::answer(const std::string& name, Value value) {
    handlers_[name] = [value](const Args&) { return value; };
}

// Replaces whatever was scripted for this name before, whether a value, a handler or a failure.
void ScriptedProvider::answer(const std::string& name, Handler handler) {
    handlers_[name] = std::move(handler);
}

// Nothing is thrown here; the error is raised each time the name is called.
void ScriptedProvider::fail(const std::string& name, std::string message, int errorID) {
    handlers_[name] = [message = std::move(message), errorID](const Args&) -> Value {
        throw Error(message, errorID);
    };
}

Value ScriptedProvider::call(const std::string& name, const Args& args) {
    // Recorded before the lookup, so unscripted and throwing calls are counted too.
    calls_.push_back({name, args});
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return Value();
    auto handler = it->second;  // a handler may script the provider again
    return handler(args);
}

std::vector<std::string> ScriptedProvider::callNames() const {
    std::vector<std::string> names;
    for (const auto& c : calls_) names.push_back(c.name);
    return names;
}

int ScriptedProvider::count(const std::string& name) const {
    int n = 0;
    for (const auto& c : calls_) n += c.name == name;
    return n;
}

}  // namespace rt
