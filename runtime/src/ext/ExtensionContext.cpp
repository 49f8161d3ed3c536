// Extension contexts: calls go straight to the provider; status is posted to the loop.
#include "rt/ExtensionContext.h"

#include "rt/Error.h"
#include "rt/Event.h"
#include "rt/Log.h"
#include "rt/Runtime.h"

namespace rt {

std::shared_ptr<ExtensionContext> ExtensionContext::create(const std::string& extensionId,
                                                           const std::string& contextType) {
    auto provider = ExtensionRegistry::make(extensionId, contextType);
    if (!provider) return nullptr;
    auto ctx = std::make_shared<ExtensionContext>(extensionId, contextType, std::move(provider));
    ctx->attach();
    return ctx;
}

ExtensionContext::ExtensionContext(std::string extensionId, std::string contextType,
                                   std::shared_ptr<ExtensionProvider> provider)
    : extensionId_(std::move(extensionId)),
      contextType_(std::move(contextType)),
      provider_(std::move(provider)) {}

ExtensionContext::~ExtensionContext() {
    if (provider_ && sinkId_) provider_->detach(sinkId_);
}

void ExtensionContext::attach() {
    Runtime* runtime = Runtime::currentOrNull();
    if (!runtime) {
        logWarning("extensions", "no runtime: status events of " + extensionId_ + " cannot be delivered");
        return;
    }
    std::weak_ptr<ExtensionContext> weak = std::static_pointer_cast<ExtensionContext>(shared_from_this());
    // The sink may run on a native thread: it only posts; the event is made on the loop.
    sinkId_ = provider_->attach([runtime, weak](const std::string& code, const std::string& level) {
        runtime->post([weak, code, level] {
            auto self = weak.lock();
            if (!self || self->disposed()) return;
            StatusEvent event(StatusEvent::STATUS, code, level);
            self->dispatchEvent(event);
        });
    });
}

Value ExtensionContext::call(const std::string& name, const Args& args) {
    if (!provider_)
        throw Error("extension context " + extensionId_ + " is disposed", errors::kIOError,
                    "IllegalOperationError");
    auto keep = provider_;  // a call may dispose the context
    return keep->call(name, args);
}

void ExtensionContext::dispose() {
    if (!provider_) return;
    auto provider = std::move(provider_);
    provider_.reset();
    if (sinkId_) provider->detach(sinkId_);
    sinkId_ = 0;
    provider->dispose();
}

}  // namespace rt
