// Bridge to the partner's Lootsie rewards extension; does nothing without it.
#pragma once

#include <memory>
#include <string>

namespace rt {
class ExtensionContext;
}

namespace kmr::lootsieswc {

/// One native context, made with the bridge; every call is fire-and-forget and a failing one is
/// dropped, since the service relies on no result.
///   LootsieExtension lootsie;  lootsie.init(id);  lootsie.awardAchievement("timer", "topLeft");
class LootsieExtension {
public:
    static constexpr const char* EXTENSION_ID = "com.kmr.LootsieExtension";

    LootsieExtension();
    void init(const std::string& lootsieId);
    /// Shows the award at a display location ("" when none is given).
    void awardAchievement(const std::string& id, const std::string& location = {});
    void showWebView();
    bool available() const { return context_ != nullptr; }

private:
    void call(const char* function, std::initializer_list<std::string> args);
    std::shared_ptr<rt::ExtensionContext> context_;
};

}  // namespace kmr::lootsieswc
