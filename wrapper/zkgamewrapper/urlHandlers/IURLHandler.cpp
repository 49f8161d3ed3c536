/*
 * Gives link handlers two shared steps: logging a link's rest as a statistic and opening the
 * rebuilt link.
 */
#include "zkgamewrapper/urlHandlers/IURLHandler.h"

#include "apis/ZKGameDataAPI.h"
#include "rt/core/Log.h"
#include "zkgamewrapper/urlHandlers/SystemOpener.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

void IURLHandler::sendLinkStat(const SimpleURL& url) {
    // An exception from the statistic ends as a warning, so the handler can carry on.
    try {
        apis::ZKGameDataAPI::logStat(apis::ZKGameDataAPI::STAT_HANDLE_URL, url.rest);
    } catch (const std::exception& e) {
        rt::logWarning("links", std::string("link statistic not sent: ") + e.what());
    }
}

void IURLHandler::openBySystem(const SimpleURL& url) { SystemOpener::open(url.toString()); }

}  // namespace brindlecove::zkgamewrapper::urlHandlers
