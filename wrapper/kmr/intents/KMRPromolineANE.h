// Bridge to the publishing partner's own ad extension.
#pragma once

#include <memory>

namespace rt {
class ExtensionContext;
}

namespace kmr::intents {

/// While the partner switch is on, every advert request comes here. The context is opened on first
/// use and kept; a context that could not be opened is tried again on the next call.
///   KMRPromolineANE::showAd();
class KMRPromolineANE {
public:
    static constexpr const char* kExtensionId = "com.kmr.intents";
    static constexpr const char* kContextType = "KMRPromolineANE";

    KMRPromolineANE() = delete;
    static void showAd();
    /// The held context (null until one could be opened).
    static std::shared_ptr<rt::ExtensionContext> context();
};

}  // namespace kmr::intents
