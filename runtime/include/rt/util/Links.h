// Opening links: web addresses in the user's browser, other schemes only through registered handlers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rt {

/// Opens an address. http and https go to the system opener (xdg-open, started without a shell);
/// any other scheme only through a handler registered for it; everything else is refused with a
/// log line. Returns whether the link was handed on.
///   rt::registerSchemeHandler("market", [](const std::string& url) { return store.open(url); });
///   rt::openURL("https://example.org/game?id=3");
bool openURL(const std::string& url);

/// Handles one scheme (lower case, without ":"); replaces an earlier handler of that scheme.
using SchemeHandler = std::function<bool(const std::string& url)>;
void registerSchemeHandler(const std::string& scheme, SchemeHandler handler);
void unregisterSchemeHandler(const std::string& scheme);

/// What opens web addresses; tests and the headless backend install one that records. An empty
/// function puts the system opener back.
using URLOpener = std::function<bool(const std::string& url)>;
void setURLOpener(URLOpener opener);

/// The scheme of an address in lower case ("" when it has none or it is malformed).
std::string urlScheme(std::string_view url);

}  // namespace rt
