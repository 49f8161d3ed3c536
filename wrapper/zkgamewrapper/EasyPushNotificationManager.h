// Push notifications through the GameThrive push service; inactive where push is unsupported.
#pragma once

#include <memory>
#include <string>

namespace rt {
class ExtensionContext;
class StatusEvent;
}  // namespace rt

namespace brindlecove::zkgamewrapper {

namespace urlHandlers {
class IURLHandler;
}

/// Made once by the start-up. Where the push library ("com.gamethrive.push") says push is supported
/// and notifications are available, it registers with GameThrive using the descriptor's
/// `pushAppId` (a UUID) and `pushSenderId` (12 digits) and listens for the library's notices.
/// Each notice is a status event: the code names it, the level carries its details as JSON
/// ({"token"}, {"errorId", "message"}, or {"payload", "badge", "title", "custom"}). A tapped
/// notification's custom `link` opens through the store context's link handler; one that arrives
/// while the app is in front opens nothing.
class EasyPushNotificationManager : public std::enable_shared_from_this<EasyPushNotificationManager> {
public:
    static constexpr const char* EXTENSION_ID = "com.gamethrive.push";
    static constexpr const char* APP_ID_SETTING = "pushAppId";
    static constexpr const char* SENDER_SETTING = "pushSenderId";
    static constexpr const char* TOKEN_REGISTERED = "tokenRegistered";
    static constexpr const char* TOKEN_REGISTRATION_FAILED = "tokenRegistrationFailed";
    static constexpr const char* RECEIVED_IN_FRONT = "notificationReceived";
    static constexpr const char* RESUMED_FROM_NOTIFICATION = "resumedFromNotification";
    static constexpr const char* ALERT_DISMISSED = "notificationDismissed";

    /// Makes the manager, which becomes `INSTANCE`, and starts it.
    static std::shared_ptr<EasyPushNotificationManager> create();
    static std::shared_ptr<EasyPushNotificationManager> INSTANCE() { return instance_; }
    static void reset() { instance_.reset(); }
    bool active() const { return active_; }

    /// The configuration's forms: a UUID of 8-4-4-4-12 hex digits, a sender number of 12 digits.
    static bool isApplicationId(const std::string& text);
    static bool isSenderNumber(const std::string& text);

private:
    void start();
    void notice(rt::StatusEvent& event);
    static std::shared_ptr<EasyPushNotificationManager> instance_;
    bool active_ = false;
    std::shared_ptr<rt::ExtensionContext> push_;
    std::shared_ptr<urlHandlers::IURLHandler> linkHandler_;
};

}  // namespace brindlecove::zkgamewrapper
