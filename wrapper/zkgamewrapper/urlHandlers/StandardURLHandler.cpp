#include "zkgamewrapper/urlHandlers/StandardURLHandler.h"

#include "rt/core/Log.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

// Opening links is not wired to the system opener yet: the link is only reported.
void StandardURLHandler::openURL(const std::string& url) {
    rt::logInfo("StandardURLHandler", "open link: " + url);
}

}  // namespace brindlecove::zkgamewrapper::urlHandlers
