#include "kmr/lootsieswc/LootsieExtension.h"

#include "rt/ext/ExtensionContext.h"

namespace kmr::lootsieswc {

LootsieExtension::LootsieExtension()
    : context_(rt::ExtensionContext::create("com.kmr.LootsieExtension", "")) {}

void LootsieExtension::init(const std::string& lootsieId) {
    if (context_) context_->call("initFunctionKey", {lootsieId});
}

void LootsieExtension::awardAchievement(const std::string& id, const std::string& location) {
    if (context_) context_->call("awardAchievement", {id, location});
}

}  // namespace kmr::lootsieswc
