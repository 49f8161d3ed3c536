// Opens a store or web link in the way the store context needs.
#pragma once

#include <string>

#include "zkgamewrapper/urlHandlers/SimpleURL.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

/// Each store context makes one handler and every caller opens its links through it. A handler
/// holds no state, reports nothing back and throws nothing.
///   ctx->urlHandler->handleURL(SimpleURL::parseString(link));
class IURLHandler {
public:
    virtual ~IURLHandler() = default;
    /// The handler's class name, for logs and for telling contexts apart.
    virtual std::string name() const = 0;
    virtual void handleURL(const SimpleURL& url) = 0;

protected:
    /// The link statistic (code 6, the link's rest); a statistics service not yet set up only logs.
    static void sendLinkStat(const SimpleURL& url);
    /// Hands the rebuilt link to the operating system's opener.
    static void openBySystem(const SimpleURL& url);
};

}  // namespace brindlecove::zkgamewrapper::urlHandlers
