/*
 * The match is exact, so "Something" or a link without protocol reaches openBySystem.
 */
#include "zkgamewrapper/urlHandlers/iOSURLHandler.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

void iOSURLHandler::handleURL(const SimpleURL& url) {
    if (url.protocol == "something") return;
    openBySystem(url);
}

}  // namespace brindlecove::zkgamewrapper::urlHandlers
