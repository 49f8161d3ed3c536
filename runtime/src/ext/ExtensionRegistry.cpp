// Registered providers by extension id, shared by every thread that asks.
#include "rt/ext/ExtensionRegistry.h"

#include <map>
#include <mutex>

#include "rt/ext/ExtensionProvider.h"

namespace rt {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, ExtensionRegistry::Factory> factories;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void ExtensionRegistry::registerProvider(const std::string& extensionId, Factory factory) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().factories[extensionId] = std::move(factory);
}

void ExtensionRegistry::registerProvider(const std::string& extensionId,
                                         std::shared_ptr<ExtensionProvider> provider) {
    registerProvider(extensionId, [provider](const std::string&) { return provider; });
}

void ExtensionRegistry::unregister(const std::string& extensionId) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().factories.erase(extensionId);
}

bool ExtensionRegistry::has(const std::string& extensionId) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    return registry().factories.count(extensionId) > 0;
}

std::shared_ptr<ExtensionProvider> ExtensionRegistry::make(const std::string& extensionId,
                                                           const std::string& contextType) {
    Factory factory;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        auto it = registry().factories.find(extensionId);
        if (it == registry().factories.end()) return nullptr;
        factory = it->second;
    }
    // Outside the lock: a factory may itself look at the registry.
    return factory ? factory(contextType) : nullptr;
}

}  // namespace rt
