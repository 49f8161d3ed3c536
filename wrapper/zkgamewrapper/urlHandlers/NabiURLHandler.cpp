/*
 * Runs sendLinkStat on each link before looking at its protocol, then picks between the store
 * launcher and openBySystem.
 */
#include "zkgamewrapper/urlHandlers/NabiURLHandler.h"

#include "calvex/wrappertools/WrapperTools.h"
#include "zkgamewrapper/DebugLog.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

void NabiURLHandler::handleURL(const SimpleURL& url) {
    sendLinkStat(url);
    // A link without a protocol compares unequal here and goes to openBySystem.
    if (url.protocol == "nabidetails") {
        DebugLog::textDebug("opening package:" + url.rest);
        calvex::wrappertools::WrapperTools::launchNabiStore(url.rest);
        return;
    }
    openBySystem(url);
}

}  // namespace brindlecove::zkgamewrapper::urlHandlers
