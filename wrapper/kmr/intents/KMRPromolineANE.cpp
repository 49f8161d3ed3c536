#include "kmr/intents/KMRPromolineANE.h"

#include "rt/core/ClassState.h"
#include "rt/core/Log.h"
#include "rt/ext/ExtensionContext.h"

namespace kmr::intents {

namespace {
constexpr const char* kTag = "KMRPromolineANE";

struct State {
    std::shared_ptr<rt::ExtensionContext> context;
};
State& state() {
    static rt::ClassState<State> s;
    return *s;
}
}  // namespace

std::shared_ptr<rt::ExtensionContext> KMRPromolineANE::context() { return state().context; }

void KMRPromolineANE::showAd() {
    auto& context = state().context;
    if (!context) context = rt::ExtensionContext::create(kExtensionId, kContextType);
    if (!context) {
        rt::logDebug(kTag, "Failed to create extension context.");
        return;
    }
    rt::logDebug(kTag, "Calling ShowAd");
    try {
        context->call("showAd");
    } catch (const std::exception& e) {
        rt::logDebug(kTag, std::string("showAd failed: ") + e.what());
    }
}

}  // namespace kmr::intents
