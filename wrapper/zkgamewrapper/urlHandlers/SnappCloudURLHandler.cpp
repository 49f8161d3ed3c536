#include "zkgamewrapper/urlHandlers/SnappCloudURLHandler.h"

#include "android/AndroidOS.h"
#include "zkgamewrapper/DebugLog.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

void SnappCloudURLHandler::handleURL(const SimpleURL& url) {
    if (url.protocol == "appplace") {
        // The whole link, scheme included, unlike the Nook and Nabi store calls.
        auto link = url.toString();
        android::AndroidOS::launchViewIntent(link);
        DebugLog::textDebug(link);
        return;
    }
    openBySystem(url);
}

}  // namespace brindlecove::zkgamewrapper::urlHandlers
