/*
 * Runs sendLinkStat, then openBySystem, on each link without reading its protocol.
 */
#include "zkgamewrapper/urlHandlers/StandardURLHandler.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

void StandardURLHandler::handleURL(const SimpleURL& url) {
    sendLinkStat(url);
    openBySystem(url);
}

}  // namespace brindlecove::zkgamewrapper::urlHandlers
