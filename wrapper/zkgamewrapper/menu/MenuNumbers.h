// How the overlay menus read numbers and colours from their XML attributes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rt/xml/Xml.h"

namespace brindlecove::zkgamewrapper::menu {

/// A decimal or "0x" text as a number; `fallback` for an empty or unreadable text.
double textNumber(const std::string& text, double fallback);
/// The attribute as a number; `fallback` when it is absent or unreadable.
double attrNumber(const rt::XmlNode& node, std::string_view name, double fallback);
/// A colour text ("0xFF0000" or decimal) as 0xRRGGBB; 0 when unreadable.
uint32_t colorOf(const std::string& text);

}  // namespace brindlecove::zkgamewrapper::menu
