#include "zkgamewrapper/urlHandlers/SystemOpener.h"

#include <array>

#include "rt/core/Log.h"
#include "rt/util/Links.h"

namespace brindlecove::zkgamewrapper::urlHandlers {

namespace {

// The web, the store schemes of the default and shipped direct links, and the handlers' own schemes.
constexpr std::array<std::string_view, 9> kKnownSchemes = {
    "http", "https", "market", "amzn", "meepstore", "samsungapps", "nookdetails", "nabidetails", "appplace"};

}  // namespace

bool SystemOpener::knowsScheme(std::string_view link) {
    auto scheme = rt::urlScheme(link);
    if (scheme.empty()) return false;
    for (auto known : kKnownSchemes)
        if (scheme == known) return true;
    return false;
}

bool SystemOpener::open(const std::string& link) {
    if (!knowsScheme(link)) {
        // The scheme alone: the rest of a link may carry an id or a token.
        auto scheme = rt::urlScheme(link);
        rt::logWarning("links", scheme.empty() ? std::string("refused a link without a scheme")
                                               : "refused a link with the scheme \"" + scheme +
                                                     "\", which no store uses");
        return false;
    }
    return rt::openURL(link);
}

}  // namespace brindlecove::zkgamewrapper::urlHandlers
