// Link handler of SnappCloud: "appplace" links go to the device as a view intent.
#pragma once

#include "zkgamewrapper/urlHandlers/IURLHandler.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

class SnappCloudURLHandler : public IURLHandler {
public:
    std::string name() const override { return "SnappCloudURLHandler"; }
    void handleURL(const SimpleURL& url) override;
};

}  // namespace brindlecove::zkgamewrapper::urlHandlers
