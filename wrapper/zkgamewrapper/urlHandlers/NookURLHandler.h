// Link handler of the store contexts that use it; how it opens each scheme comes with the links.
#pragma once

#include "zkgamewrapper/urlHandlers/IURLHandler.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

class NookURLHandler : public IURLHandler {
public:
    std::string name() const override { return "NookURLHandler"; }
    void openURL(const std::string& url) override;
};

}  // namespace brindlecove::zkgamewrapper::urlHandlers
