// Push notifications through the GameThrive push service; inactive where push is unsupported.
#pragma once

#include <memory>

namespace brindlecove::zkgamewrapper {

class EasyPushNotificationManager {
public:
    EasyPushNotificationManager();
    static std::shared_ptr<EasyPushNotificationManager> create();
    static std::shared_ptr<EasyPushNotificationManager> INSTANCE() { return instance_; }
    static void reset() { instance_.reset(); }
    bool active() const { return active_; }

private:
    static std::shared_ptr<EasyPushNotificationManager> instance_;
    bool active_ = false;
};

}  // namespace brindlecove::zkgamewrapper
