#include "zkgamewrapper/urlHandlers/NabiURLHandler.h"

#include "rt/core/Log.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

// Opening links is not wired to the system opener yet: the link is only reported.
void NabiURLHandler::openURL(const std::string& url) { rt::logInfo("NabiURLHandler", "open link: " + url); }

}  // namespace brindlecove::zkgamewrapper::urlHandlers
