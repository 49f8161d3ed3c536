// One bridge's native-extension context, opened on first use.
#pragma once

#include <memory>
#include <string>

#include "rt/ext/ExtensionContext.h"

namespace rt {
class Runtime;
}

namespace brindlecove::zkgamewrapper {

/// A bridge keeps one of these per extension. `get()` opens the context once; an absent extension
/// stays absent unless the handle retries. A new runtime (each test makes its own) opens afresh, so
/// no context outlives the runtime it was made under.
///   static ExtensionHandle tools("com.calvex.wrappertools", "WrapperTools");
///   if (auto ctx = tools.get()) ctx->call("logDebug", {tag, message});
class ExtensionHandle {
public:
    ExtensionHandle(std::string extensionId, std::string contextType, bool retryWhenAbsent = false)
        : id_(std::move(extensionId)), type_(std::move(contextType)), retry_(retryWhenAbsent) {}

    std::shared_ptr<rt::ExtensionContext> get();
    /// Whether a context was already opened (without trying to open one).
    bool opened() const { return context_ != nullptr; }

private:
    std::string id_, type_;
    bool retry_;
    bool tried_ = false;
    const rt::Runtime* runtime_ = nullptr;
    std::weak_ptr<int> life_;
    std::shared_ptr<rt::ExtensionContext> context_;
};

}  // namespace brindlecove::zkgamewrapper
