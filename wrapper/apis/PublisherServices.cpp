/*
 * Finds the descriptor setting that belongs to a service and turns its value into a base to which
 * a path starting with "/" can be appended.
 */
#include "apis/PublisherServices.h"

#include "zkgamewrapper/ALSettings.h"

namespace brindlecove::apis {

const PublisherServices::Row& PublisherServices::row(PublisherService service) {
    for (const auto& r : kTable) {
        if (r.service == service) return r;
    }
    return kTable[0];  // every enumerator has its row
}

std::optional<std::string> PublisherServices::baseAddress(PublisherService service) {
    auto value = zkgamewrapper::ALSettings::getSetting(row(service).setting);
    if (!value) return std::nullopt;
    while (!value->empty() && value->back() == '/') value->pop_back();
    // Tested after the trimming, so a value made only of slashes, such as "//", also counts as not
    // set.
    if (value->empty()) return std::nullopt;
    return value;
}

std::optional<std::string> PublisherServices::address(PublisherService service, const std::string& path) {
    auto base = baseAddress(service);
    if (!base) return std::nullopt;
    return *base + path;
}

}  // namespace brindlecove::apis
