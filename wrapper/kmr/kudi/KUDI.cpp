#include "kmr/kudi/KUDI.h"

#include "calvex/wrappertools/WrapperTools.h"
#include "zkgamewrapper/ExtensionHandle.h"

namespace kmr::kudi {

namespace {

brindlecove::zkgamewrapper::ExtensionHandle& kudi() {
    static brindlecove::zkgamewrapper::ExtensionHandle handle("com.kmr.kudi", "KUDIExtension");
    return handle;
}

}  // namespace

std::string KUDI::getKUDI() {
    // "unknown" or an empty id would name one device-store record for every such device.
    if (auto ctx = kudi().get()) {
        try {
            auto v = ctx->call("getKUDI");
            if (v.isString() && !v.asString().empty()) return v.asString();
        } catch (const std::exception&) {
        }
    }
    return calvex::wrappertools::WrapperTools::getDeviceID();
}

std::string KUDI::getPackageName() {
    auto ctx = kudi().get();
    if (!ctx) return "unknown";
    try {
        auto v = ctx->call("getPackageName");
        return v.isString() ? v.asString() : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

void KUDI::logcat(const rt::Args& args) {
    auto ctx = kudi().get();
    if (!ctx) return;
    try {
        ctx->call("log", args);
    } catch (const std::exception&) {
    }
}

}  // namespace kmr::kudi
