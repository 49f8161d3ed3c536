#include "kmr/kudi/KUDI.h"

#include "zkgamewrapper/ExtensionHandle.h"

namespace kmr::kudi {

namespace {

std::string ask(const char* function) {
    static brindlecove::zkgamewrapper::ExtensionHandle handle("com.kmr.kudi", "KUDIExtension");
    auto ctx = handle.get();
    if (!ctx) return "unknown";
    try {
        auto v = ctx->call(function);
        return v.isString() ? v.asString() : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

std::string KUDI::getKUDI() { return ask("getKUDI"); }
std::string KUDI::getPackageName() { return ask("getPackageName"); }

}  // namespace kmr::kudi
