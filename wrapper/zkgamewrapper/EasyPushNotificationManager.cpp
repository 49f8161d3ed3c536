#include "zkgamewrapper/EasyPushNotificationManager.h"

#include <cctype>

#include "rt/core/ClassState.h"
#include "rt/core/Listen.h"
#include "rt/core/StatusEvent.h"
#include "rt/ext/ExtensionContext.h"
#include "rt/json/Json.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/WrapperState.h"

namespace brindlecove::zkgamewrapper {

std::shared_ptr<EasyPushNotificationManager> EasyPushNotificationManager::instance_;
static const rt::ClassReset resetInstance([] { EasyPushNotificationManager::reset(); });

namespace {

bool asks(rt::ExtensionContext& push, const char* question) {
    try {
        return push.call(question).toBoolean();
    } catch (const std::exception&) {
        return false;
    }
}

bool hexDigits(const std::string& text, size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// A notice's details; a payload's texts are the sender's, so they are described, not written out.
std::string describe(const rt::Value& details) {
    std::string payload = details.get("payload").isNullish() ? "" : details.get("payload").toString();
    return "payload of " + std::to_string(payload.size()) + " characters, badge " +
           details.get("badge").toString() + ", title " + details.get("title").toString();
}

}  // namespace

bool EasyPushNotificationManager::isApplicationId(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t dash : {8u, 13u, 18u, 23u})
        if (text[dash] != '-') return false;
    return hexDigits(text, 0, 8) && hexDigits(text, 9, 4) && hexDigits(text, 14, 4) && hexDigits(text, 19, 4) &&
           hexDigits(text, 24, 12);
}

bool EasyPushNotificationManager::isSenderNumber(const std::string& text) {
    if (text.size() != 12) return false;
    for (unsigned char c : text)
        if (!std::isdigit(c)) return false;
    return true;
}

std::shared_ptr<EasyPushNotificationManager> EasyPushNotificationManager::create() {
    instance_ = std::make_shared<EasyPushNotificationManager>();
    instance_->start();
    return instance_;
}

void EasyPushNotificationManager::start() {
    auto push = rt::ExtensionContext::create(EXTENSION_ID, "EasyPush");
    if (!push || !asks(*push, "isPushSupported") || !asks(*push, "areNotificationsAvailable")) {
        DebugLog::textDebug("Push is not supported or is turned off...");
        return;
    }
    auto appId = ALSettings::getSetting(APP_ID_SETTING).value_or("");
    auto sender = ALSettings::getSetting(SENDER_SETTING).value_or("");
    if (!isApplicationId(appId) || !isSenderNumber(sender)) {
        // The values themselves stay out of the log.
        DebugLog::textDebug(std::string("Push is not configured: ") + APP_ID_SETTING + " must be a UUID and " +
                            SENDER_SETTING + " twelve digits.");
        return;
    }
    DebugLog::textDebug("Push is supported.  Initialising GameThrive.");
    try {
        push->call("initGameThrive", {appId, sender, true});
    } catch (const std::exception& e) {
        DebugLog::textDebug(std::string("Push could not be initialised: ") + e.what());
        return;
    }
    push_ = push;
    active_ = true;
    rt::listen(*push_, rt::StatusEvent::STATUS, this, &EasyPushNotificationManager::notice);
    if (WrapperState::ctx) linkHandler_ = WrapperState::ctx->urlHandler;
}

void EasyPushNotificationManager::notice(rt::StatusEvent& event) {
    if (!active_) return;
    std::string error;
    auto details = event.level.empty() ? rt::Value(rt::DynamicObject::make({})) : rt::parseJson(event.level, &error);
    if (!details.isObject()) {
        DebugLog::textDebug("Push notice " + event.code + " ignored: its details are not a JSON object (" +
                            std::to_string(event.level.size()) + " bytes)");
        return;
    }
    const std::string& code = event.code;
    if (code == TOKEN_REGISTERED) {
        DebugLog::textDebug("Push: the device token was registered.");
    } else if (code == TOKEN_REGISTRATION_FAILED) {
        DebugLog::textDebug("reg failed: " + details.get("errorId").toString() + "=" +
                            details.get("message").toString());
    } else if (code == RECEIVED_IN_FRONT) {
        DebugLog::textDebug("Push received while in front: " + describe(details));
    } else if (code == RESUMED_FROM_NOTIFICATION || code == ALERT_DISMISSED) {
        DebugLog::textDebug(std::string(code == ALERT_DISMISSED ? "Push alert dismissed: " : "Push resumed the app: ") +
                            describe(details));
        auto custom = details.get("custom");
        if (!custom.isObject()) return;
        auto object = custom.asObject();
        for (const auto& key : object->dynamicNames()) {
            DebugLog::textDebug(key + ": (" + std::to_string(object->get(key).toString().size()) + " characters)");
        }
        auto link = object->get("link");
        if (!link.isString() || !linkHandler_) return;
        linkHandler_->handleURL(urlHandlers::SimpleURL::parseString(link.asString()));
    }
}

}  // namespace brindlecove::zkgamewrapper
