// Extension contexts: calls go straight to the provider; status is posted to the loop.
#include "rt/ext/ExtensionContext.h"

#include <mutex>

#include "rt/core/Error.h"
#include "rt/core/Event.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"

namespace rt {

struct ExtensionContext::StatusLink {
    std::mutex mutex;
    Runtime* runtime = nullptr;  // null once cut
};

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
    cutStatusLink();
    if (provider_ && sinkId_) provider_->detach(sinkId_);
}

void ExtensionContext::cutStatusLink() {
    if (!link_) return;
    Runtime* runtime = nullptr;
    {
        // Waits for a sink call in flight: once this returns, no thread reaches the runtime through it.
        std::lock_guard<std::mutex> lock(link_->mutex);
        runtime = link_->runtime;
        link_->runtime = nullptr;
    }
    if (runtime && shutdownHookId_) runtime->removeShutdownHook(shutdownHookId_);
    shutdownHookId_ = 0;
    link_.reset();
}

void ExtensionContext::attach() {
    Runtime* runtime = Runtime::currentOrNull();
    if (!runtime) {
        logWarning("extensions", "no runtime: status events of " + extensionId_ + " cannot be delivered");
        return;
    }
    std::weak_ptr<ExtensionContext> weak = std::static_pointer_cast<ExtensionContext>(shared_from_this());
    link_ = std::make_shared<StatusLink>();
    link_->runtime = runtime;
    std::weak_ptr<StatusLink> weakLink = link_;
    shutdownHookId_ = runtime->addShutdownHook([weakLink] {
        if (auto link = weakLink.lock()) {
            std::lock_guard<std::mutex> lock(link->mutex);
            link->runtime = nullptr;
        }
    });
    // The sink may run on a native thread: it only posts, under the link's lock; the event is made on the
    // loop.
    sinkId_ = provider_->attach([link = link_, weak](const std::string& code, const std::string& level) {
        std::lock_guard<std::mutex> lock(link->mutex);
        if (!link->runtime) return;
        link->runtime->post([weak, code, level] {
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
    cutStatusLink();
    if (sinkId_) provider->detach(sinkId_);
    sinkId_ = 0;
    provider->dispose();
}

}  // namespace rt
