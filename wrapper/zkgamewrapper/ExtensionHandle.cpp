#include "zkgamewrapper/ExtensionHandle.h"

#include "rt/ext/ExtensionRegistry.h"
#include "rt/core/Runtime.h"

namespace brindlecove::zkgamewrapper {

std::shared_ptr<rt::ExtensionContext> ExtensionHandle::get() {
    auto* runtime = rt::Runtime::currentOrNull();
    // A new runtime, or an extension that went away (tests unregister theirs), opens afresh.
    if (runtime != runtime_ || (context_ && !rt::ExtensionRegistry::has(id_))) {
        runtime_ = runtime;
        context_.reset();
        tried_ = false;
    }
    if (!context_ && (!tried_ || retry_)) {
        tried_ = true;
        context_ = rt::ExtensionContext::create(id_, type_);
    }
    return context_;
}

}  // namespace brindlecove::zkgamewrapper
