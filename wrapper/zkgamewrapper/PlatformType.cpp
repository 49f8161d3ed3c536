/*
 * Turns a platform code into its name by using the code as an index into a fixed table.
 */
#include "zkgamewrapper/PlatformType.h"

#include <array>

namespace brindlecove::zkgamewrapper {

std::string PlatformType::platformToString(int code) {
    // The order must match the header's constants: code 6 gives "googleplay" and 16 gives "opera",
    // while -1 and 17 give "unknown".
    static const std::array<const char*, 17> names = {
        "nook", "amazon", "desktop", "samsung", "appworld", "nabi",    "googleplay", "ark",  "snappcloud",
        "ios",  "meep",   "mobiroo", "tstore",  "synapsy",  "appebee", "mobile8",    "opera"};
    if (code < 0 || code >= static_cast<int>(names.size())) return "unknown";
    return names[static_cast<size_t>(code)];
}

}  // namespace brindlecove::zkgamewrapper
