// A link split at its first "://" into protocol and rest, made for one call.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace brindlecove::zkgamewrapper::urlHandlers {

/// Nothing is trimmed, lower-cased, decoded or checked: `toString()` gives back the text exactly.
///   auto url = SimpleURL::parseString("nabidetails://com.brindlecove.other");
///   url.protocol == "nabidetails";  url.rest == "com.brindlecove.other"
class SimpleURL {
public:
    SimpleURL(std::optional<std::string> protocolPart, std::string restPart)
        : protocol(std::move(protocolPart)), rest(std::move(restPart)) {}

    /// Splits at the first "://"; without one, no protocol and the whole text as rest.
    static SimpleURL parseString(const std::string& text);
    /// The link rebuilt: protocol "://" rest, or rest alone.
    std::string toString() const;

    std::optional<std::string> protocol;
    std::string rest;
};

}  // namespace brindlecove::zkgamewrapper::urlHandlers
