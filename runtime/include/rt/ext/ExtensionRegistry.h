// Which native extensions exist: providers registered by extension id.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace rt {

class ExtensionProvider;

/// Providers by extension id. Without one, `ExtensionContext::create` gives null (the desktop case).
///   rt::ExtensionRegistry::registerProvider("com.example.tool", [](const std::string&) { return makeTool();
///   });
class ExtensionRegistry {
public:
    /// Makes a provider for a context type; null refuses that type.
    using Factory = std::function<std::shared_ptr<ExtensionProvider>(const std::string& contextType)>;

    static void registerProvider(const std::string& extensionId, Factory factory);
    /// Every context of this id, whatever its type, talks to this one provider.
    static void registerProvider(const std::string& extensionId, std::shared_ptr<ExtensionProvider> provider);
    static void unregister(const std::string& extensionId);
    static bool has(const std::string& extensionId);
    /// A provider for the id and type, or null.
    static std::shared_ptr<ExtensionProvider> make(const std::string& extensionId,
                                                   const std::string& contextType);
};

}  // namespace rt
