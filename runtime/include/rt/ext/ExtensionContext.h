// A context of a native extension: calls by name and status events delivered on the loop.
#pragma once

#include <memory>
#include <string>

#include "rt/core/EventDispatcher.h"
#include "rt/ext/ExtensionProvider.h"
#include "rt/ext/ExtensionRegistry.h"

namespace rt {

class Runtime;

/// Null when no provider is registered for the id (the normal case on desktop), so each bridge
/// answers with its fallback. Status events ("status", with code and level) arrive on the main
/// thread through the loop, never inside the call that caused them.
///   auto ctx = rt::ExtensionContext::create("com.kmr.tools", "");
///   if (ctx) id = ctx->call("getDeviceId").toString();
class ExtensionContext : public EventDispatcher {
public:
    static std::shared_ptr<ExtensionContext> create(const std::string& extensionId,
                                                    const std::string& contextType);

    ExtensionContext(std::string extensionId, std::string contextType,
                     std::shared_ptr<ExtensionProvider> provider);
    ~ExtensionContext() override;

    /// Calls the native function; raises rt::Error when it fails or the context is disposed.
    Value call(const std::string& name, const Args& args = {}) override;
    /// Ends the context: the provider is told, later calls raise and no more status arrives.
    void dispose();
    bool disposed() const { return provider_ == nullptr; }

    const std::string& extensionId() const { return extensionId_; }
    const std::string& contextType() const { return contextType_; }
    std::string className() const override { return "ExtensionContext"; }

private:
    void attach();
    void cutStatusLink();
    std::string extensionId_;
    std::string contextType_;
    std::shared_ptr<ExtensionProvider> provider_;
    int sinkId_ = 0;
    // What a provider's thread uses to reach the loop; cut on dispose, destruction or runtime shutdown.
    struct StatusLink;
    std::shared_ptr<StatusLink> link_;
    int shutdownHookId_ = 0;
};

}  // namespace rt
