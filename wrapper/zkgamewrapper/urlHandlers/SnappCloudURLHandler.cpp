#include "zkgamewrapper/urlHandlers/SnappCloudURLHandler.h"

#include "rt/core/Log.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

// Opening links is not wired to the system opener yet: the link is only reported.
void SnappCloudURLHandler::openURL(const std::string& url) {
    rt::logInfo("SnappCloudURLHandler", "open link: " + url);
}

}  // namespace brindlecove::zkgamewrapper::urlHandlers
