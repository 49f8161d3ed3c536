/*
 * Converts XML attribute text to finite numbers and colours, so callers get a fallback or 0
 * instead of NaN.
 */
#include "zkgamewrapper/menu/MenuNumbers.h"

#include <cmath>

#include "rt/core/Value.h"

namespace brindlecove::zkgamewrapper::menu {

double textNumber(const std::string& text, double fallback) {
    if (text.empty()) return fallback;
    double v = rt::parseNumber(text);
    return std::isfinite(v) ? v : fallback;
}

double attrNumber(const rt::XmlNode& node, std::string_view name, double fallback) {
    if (!node.hasAttr(name)) return fallback;
    return textNumber(node.attr(name), fallback);
}

uint32_t colorOf(const std::string& text) {
    double v = rt::parseNumber(text);
    if (!std::isfinite(v)) return 0;
    // Going through int64_t keeps a negative value defined: -1 becomes 0xFFFFFF after the mask.
    return static_cast<uint32_t>(static_cast<int64_t>(v)) & 0xFFFFFF;
}

}  // namespace brindlecove::zkgamewrapper::menu
