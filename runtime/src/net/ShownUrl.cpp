/*
 * Cuts an address down to what may be shown, by plain text search, so malformed input is accepted
 * too.
 */
#include "ShownUrl.h"

namespace rt::net {

std::string shownUrl(const std::string& url) {
    std::string s = url.substr(0, url.find_first_of("?#"));
    auto start = s.find("://");
    if (start != std::string::npos) {
        auto end = s.find('/', start + 3);
        auto at = s.rfind('@', end == std::string::npos ? s.size() : end);
        if (at != std::string::npos && at > start) s.erase(start + 3, at - start - 2);
    }
    return s;
}

}  // namespace rt::net
