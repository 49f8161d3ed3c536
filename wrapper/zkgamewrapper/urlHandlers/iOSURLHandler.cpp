#include "zkgamewrapper/urlHandlers/iOSURLHandler.h"

#include "rt/core/Log.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

// Opening links is not wired to the system opener yet: the link is only reported.
void iOSURLHandler::openURL(const std::string& url) { rt::logInfo("iOSURLHandler", "open link: " + url); }

}  // namespace brindlecove::zkgamewrapper::urlHandlers
