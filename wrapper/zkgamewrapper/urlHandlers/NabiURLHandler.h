// Link handler of the Nabi store: "nabidetails" links open the Nabi store on a package.
#pragma once

#include "zkgamewrapper/urlHandlers/IURLHandler.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

class NabiURLHandler : public IURLHandler {
public:
    std::string name() const override { return "NabiURLHandler"; }
    void handleURL(const SimpleURL& url) override;
};

}  // namespace brindlecove::zkgamewrapper::urlHandlers
