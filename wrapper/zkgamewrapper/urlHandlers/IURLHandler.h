// Opens a store or web link in the way the store context needs.
#pragma once

#include <string>

namespace brindlecove::zkgamewrapper::urlHandlers {

class IURLHandler {
public:
    virtual ~IURLHandler() = default;
    /// The handler's class name, for logs and for telling contexts apart.
    virtual std::string name() const = 0;
    /// Opens a link of the form protocol://rest.
    virtual void openURL(const std::string& url) = 0;
};

}  // namespace brindlecove::zkgamewrapper::urlHandlers
