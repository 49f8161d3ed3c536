#include "zkgamewrapper/urlHandlers/NookURLHandler.h"

#include "rt/core/Log.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

// Opening links is not wired to the system opener yet: the link is only reported.
void NookURLHandler::openURL(const std::string& url) { rt::logInfo("NookURLHandler", "open link: " + url); }

}  // namespace brindlecove::zkgamewrapper::urlHandlers
