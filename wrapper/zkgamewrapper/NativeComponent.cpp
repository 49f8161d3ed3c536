/*
 * Opens one extension context at construction and forwards named calls to it. A missing context
 * reads as "not supported" when asked, but raises an error when called.
 */
#include "zkgamewrapper/NativeComponent.h"

#include "rt/core/Error.h"
#include "rt/ext/ExtensionContext.h"

namespace brindlecove::zkgamewrapper {

// id_ is declared before context_, so the context is created from the filled member and not from
// the moved-out parameter.
NativeComponent::NativeComponent(std::string extensionId)
    : id_(std::move(extensionId)), context_(rt::ExtensionContext::create(id_, "")) {}

bool NativeComponent::isSupported() {
    if (!context_) return false;
    try {
        return context_->call("isSupported").toBoolean();
    } catch (const std::exception&) {
        return false;
    }
}

rt::Value NativeComponent::call(const std::string& name, const rt::Args& args) {
    if (!context_) throw rt::Error("extension " + id_ + " is not available", rt::errors::kNullReference);
    return context_->call(name, args);
}

}  // namespace brindlecove::zkgamewrapper
