// The form of an address that logs and error texts may carry.
#pragma once

#include <string>

namespace rt::net {

/// Scheme, host and path only: query, fragment and user information may carry keys.
///   shownUrl("https://u:pw@host/a?key=1") == "https://host/a"
std::string shownUrl(const std::string& url);

}  // namespace rt::net
