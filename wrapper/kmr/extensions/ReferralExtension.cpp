#include "kmr/extensions/ReferralExtension.h"

#include "rt/core/Log.h"
#include "zkgamewrapper/ExtensionHandle.h"

namespace kmr::extensions {

namespace {

brindlecove::zkgamewrapper::ExtensionHandle& referral() {
    static brindlecove::zkgamewrapper::ExtensionHandle handle("com.kmr.extensions.referral",
                                                              "SampleExtension");
    return handle;
}

std::string ask(const char* function, const char* absent, const char* failed) {
    auto ctx = referral().get();
    if (!ctx) return absent;
    try {
        auto v = ctx->call(function);
        return v.isString() ? v.asString() : std::string(failed);
    } catch (const std::exception&) {
        return failed;
    }
}

}  // namespace

bool ReferralExtension::available() { return referral().get() != nullptr; }

std::string ReferralExtension::getDeviceID() {
    return ask("getDeviceID", "x0000000-00000000", "x100000-00000000");
}

std::string ReferralExtension::getPackageName() { return ask("getPackageName", "unknown(1)", "unknown(2)"); }

void ReferralExtension::run(const std::string& context) {
    if (!available()) return;
    // The two install reports are sent by the referral transmitter, which this build does not have yet.
    rt::logInfo("ReferralExtension",
                "install reports for context " + context + " are not sent by this build");
}

}  // namespace kmr::extensions
