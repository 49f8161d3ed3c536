#include "kmr/extensions/ReferralExtension.h"

#include <deque>
#include <memory>

#include "apis/PublisherServices.h"
#include "kmr/extensions/ReferralTransmitter.h"
#include "rt/core/ClassState.h"
#include "zkgamewrapper/ExtensionHandle.h"

namespace kmr::extensions {

namespace {

brindlecove::zkgamewrapper::ExtensionHandle& referral() {
    static brindlecove::zkgamewrapper::ExtensionHandle handle("com.kmr.extensions.referral",
                                                              "SampleExtension");
    return handle;
}

struct State {
    bool logging = false;
    std::deque<std::string> log;
};
State& state() {
    static rt::ClassState<State> s;
    return *s;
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

void callIgnoringFailure(const char* function, const rt::Args& args = {}) {
    auto ctx = referral().get();
    if (!ctx) return;
    try {
        ctx->call(function, args);
    } catch (const std::exception&) {
    }
}

}  // namespace

bool ReferralExtension::available() { return referral().get() != nullptr; }

void ReferralExtension::setLoggingEnabled(bool enabled) {
    state().logging = enabled;
    callIgnoringFailure("setLogging", {enabled});
}

bool ReferralExtension::loggingEnabled() { return state().logging; }

std::string ReferralExtension::getReferralTag() { return ask("getReferralTag", "", "unknown(2)"); }

std::optional<ReferralExtension::Referral> ReferralExtension::getReferral() {
    auto ctx = referral().get();
    if (!ctx) return std::nullopt;
    const Referral failed = {{"transmitted", "false"}};
    rt::Value answer;
    try {
        answer = ctx->call("getReferral");
    } catch (const std::exception&) {
        return failed;
    }
    auto list = answer.isList() ? answer.asList() : nullptr;
    if (!list) return failed;
    Referral out;
    for (size_t i = 0; i < list->size(); i += 2) {
        std::optional<std::string> value;
        if (i + 1 < list->size()) value = (*list)[i + 1].toString();
        out[(*list)[i].toString()] = value;
    }
    return out;
}

std::string ReferralExtension::getDeviceID() {
    return ask("getDeviceID", "x0000000-00000000", "x100000-00000000");
}

std::string ReferralExtension::getPackageName() { return ask("getPackageName", "unknown(1)", "unknown(2)"); }

void ReferralExtension::init() { callIgnoringFailure("init"); }

void ReferralExtension::run(const std::string& context) {
    if (!available()) return;
    init();
    using brindlecove::apis::PublisherService;
    using brindlecove::apis::PublisherServices;
    auto kmr = std::make_shared<ReferralTransmitter>(
        "kmr", context, PublisherServices::address(PublisherService::GameData, "/api/logInstall").value_or(""), "true");
    kmr->run();
    auto partner = std::make_shared<ReferralTransmitter>(
        "appebee", context,
        PublisherServices::address(PublisherService::PromotionPartner, "/web_services/google_play_notification.php")
            .value_or(""),
        "", "appebee");
    partner->run();
}

void ReferralExtension::log(const std::vector<std::string>& parts) {
    if (!state().logging) return;
    std::string entry;
    for (size_t i = 0; i < parts.size(); ++i) entry += (i ? " " : "") + parts[i];
    state().log.push_back(std::move(entry));
}

std::string ReferralExtension::getLog(int truncateTo) {
    auto& log = state().log;
    size_t keep = truncateTo > 0 ? static_cast<size_t>(truncateTo) : 0;
    while (log.size() > keep) log.pop_front();
    std::string out;
    for (size_t i = 0; i < log.size(); ++i) out += (i ? "\n" : "") + log[i];
    return out;
}

}  // namespace kmr::extensions
