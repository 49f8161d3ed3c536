#include "kmr/lootsieswc/LootsieExtension.h"

#include "rt/core/Log.h"
#include "rt/ext/ExtensionContext.h"

namespace kmr::lootsieswc {

LootsieExtension::LootsieExtension() : context_(rt::ExtensionContext::create(EXTENSION_ID, "")) {}

void LootsieExtension::call(const char* function, std::initializer_list<std::string> args) {
    if (!context_) return;
    rt::Args values;
    for (const auto& a : args) values.emplace_back(a);
    try {
        context_->call(function, values);
    } catch (const std::exception& e) {
        rt::logDebug("LootsieExtension", std::string(function) + " failed: " + e.what());
    }
}

void LootsieExtension::init(const std::string& lootsieId) { call("initFunctionKey", {lootsieId}); }

void LootsieExtension::awardAchievement(const std::string& id, const std::string& location) {
    call("showAchievementFunctionKey", {id, location});
}

void LootsieExtension::showWebView() { call("showWebViewFunctionKey", {}); }

}  // namespace kmr::lootsieswc
