// Percent-encoding of URL parts and the form encoding (application/x-www-form-urlencoded).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

/// Encodes every byte but letters, digits and - _ . ! ~ * ' ( ) as %XX (UTF-8 bytes as they are).
///   rt::encodeURIComponent("a b&c") == "a%20b%26c"
std::string encodeURIComponent(std::string_view text);
/// As encodeURIComponent, but also keeps the reserved characters ; , / ? : @ & = + $ #.
std::string encodeURI(std::string_view text);
/// Decodes %XX sequences; a malformed sequence raises rt::Error (URIError, 1052).
std::string decodeURIComponent(std::string_view text);

/// Form encoding of name and value pairs, in order: "a=1&b=x+y". Spaces become "+".
std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& pairs);
/// One part of a form body: letters, digits and * - . _ kept, space as "+", the rest %XX.
std::string encodeFormComponent(std::string_view text);
/// Reads a form body back into pairs; "+" is a space, bad escapes are kept as written.
std::vector<std::pair<std::string, std::string>> decodeForm(std::string_view body);

}  // namespace rt
