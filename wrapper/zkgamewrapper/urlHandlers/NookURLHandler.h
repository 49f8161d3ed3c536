// Link handler of the Nook store: "nookdetails" links open the Nook shop's details page.
#pragma once

#include "zkgamewrapper/urlHandlers/IURLHandler.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

class NookURLHandler : public IURLHandler {
public:
    std::string name() const override { return "NookURLHandler"; }
    void handleURL(const SimpleURL& url) override;
};

}  // namespace brindlecove::zkgamewrapper::urlHandlers
