// Link handler of iOS: "something" links are dropped, the rest go to the system.
#pragma once

#include "zkgamewrapper/urlHandlers/IURLHandler.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

class iOSURLHandler : public IURLHandler {
public:
    std::string name() const override { return "iOSURLHandler"; }
    void handleURL(const SimpleURL& url) override;
};

}  // namespace brindlecove::zkgamewrapper::urlHandlers
