// Link handler of most stores: every link goes to the system, with the link statistic.
#pragma once

#include "zkgamewrapper/urlHandlers/IURLHandler.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

class StandardURLHandler : public IURLHandler {
public:
    std::string name() const override { return "StandardURLHandler"; }
    void handleURL(const SimpleURL& url) override;
};

}  // namespace brindlecove::zkgamewrapper::urlHandlers
