#include "zkgamewrapper/ExtensionHandle.h"

#include "rt/core/Runtime.h"
#include "rt/ext/ExtensionRegistry.h"

namespace brindlecove::zkgamewrapper {

std::shared_ptr<rt::ExtensionContext> ExtensionHandle::get() {
    auto* runtime = rt::Runtime::currentOrNull();
    // A new runtime, or an extension that went away (tests unregister theirs), opens afresh.
    // A runtime made where an ended one lay has the same address: its life token tells them apart.
    bool sameRuntime = runtime == runtime_ && runtime && !life_.expired();
    if (!sameRuntime || (context_ && !rt::ExtensionRegistry::has(id_))) {
        runtime_ = runtime;
        life_ = runtime ? runtime->lifeToken() : std::weak_ptr<int>();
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
