/*
 * Splits and rejoins links by plain string search.
 */
#include "zkgamewrapper/urlHandlers/SimpleURL.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

SimpleURL SimpleURL::parseString(const std::string& text) {
    auto at = text.find("://");
    if (at == std::string::npos) return SimpleURL(std::nullopt, text);
    return SimpleURL(text.substr(0, at), text.substr(at + 3));
}

// An empty protocol still writes "://".
std::string SimpleURL::toString() const { return protocol ? *protocol + "://" + rest : rest; }

}  // namespace brindlecove::zkgamewrapper::urlHandlers
