#include "zkgamewrapper/EasyPushNotificationManager.h"

#include "rt/core/ClassState.h"
#include "rt/ext/ExtensionContext.h"
#include "zkgamewrapper/DebugLog.h"

namespace brindlecove::zkgamewrapper {

std::shared_ptr<EasyPushNotificationManager> EasyPushNotificationManager::instance_;
static const rt::ClassReset resetInstance([] { EasyPushNotificationManager::reset(); });

EasyPushNotificationManager::EasyPushNotificationManager() {
    // Push needs the push library's extension; registering with the service comes with it.
    if (!rt::ExtensionContext::create("com.gamethrive.push", "EasyPush")) {
        DebugLog::textDebug("Push is not supported or is turned off...");
    }
}

std::shared_ptr<EasyPushNotificationManager> EasyPushNotificationManager::create() {
    instance_ = std::make_shared<EasyPushNotificationManager>();
    return instance_;
}

}  // namespace brindlecove::zkgamewrapper
