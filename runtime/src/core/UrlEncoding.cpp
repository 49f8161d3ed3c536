// Percent-encoding shared by every caller that puts a value into an address or a form.
#include "rt/core/UrlEncoding.h"

#include <cstring>

#include "rt/core/Error.h"

namespace rt {
namespace {

// Turns bytes into %XX escapes and back, for address parts and for name=value form bodies. The
// encoders share one loop and differ only in the punctuation they keep and in whether a space
// becomes '+'. The decoders share another, run strictly for addresses and leniently for forms.
// Both loops work byte by byte, so a multi-byte UTF-8 character becomes several escapes, and
// decoded bytes are not checked to be valid UTF-8.
constexpr char kHex[] = "0123456789ABCDEF";

bool isAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string encodeKeeping(std::string_view text, const char* keep, bool spaceAsPlus) {
    std::string out;
    // The worst case is every byte escaped to three characters, so the string never regrows.
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        // strchr also matches the terminator of keep, so without the zero test a NUL byte would go
        // out raw instead of as %00.
        if (isAlnum(c) || (c != 0 && std::strchr(keep, c))) {
            out += static_cast<char>(c);
        } else if (c == ' ' && spaceAsPlus) {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes %XX; returns false at the first malformed escape when strict.
bool percentDecode(std::string_view text, bool plusIsSpace, bool strict, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // A digit past the end counts as -1, so a cut-off "%4" is malformed just like "%zz".
            int hi = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
            int lo = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                if (strict) return false;
                out += c;
                // Only the '%' is consumed; the characters after it are read again on their own,
                // so in a form "%+1" gives "% 1".
                continue;
            }
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return true;
}

}  // namespace

std::string encodeURIComponent(std::string_view text) { return encodeKeeping(text, "-_.!~*'()", false); }

std::string encodeURI(std::string_view text) { return encodeKeeping(text, "-_.!~*'();,/?:@&=+$#", false); }

std::string decodeURIComponent(std::string_view text) {
    std::string out;
    if (!percentDecode(text, false, true, out))
        throw Error("URIError: malformed escape in " + std::string(text), 1052, "URIError");
    return out;
}

std::string encodeFormComponent(std::string_view text) { return encodeKeeping(text, "*-._", true); }

std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string out;
    for (const auto& [name, value] : pairs) {
        // Every pair writes at least '=', so a non-empty out means a pair came before, even one
        // with an empty name and value.
        if (!out.empty()) out += '&';
        out += encodeFormComponent(name);
        out += '=';
        out += encodeFormComponent(value);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> decodeForm(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    // After a trailing '&' start equals the size; the part is then empty and the loop ends without
    // adding a pair.
    while (start <= body.size()) {
        size_t amp = body.find('&', start);
        std::string_view part =
            body.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
        if (!part.empty()) {
            size_t eq = part.find('=');
            std::string name, value;
            // Only the first '=' splits: "a=b=c" gives "a" and "b=c". With no '=' the whole part
            // is the name and the value stays empty. Repeated names are kept, in order.
            percentDecode(part.substr(0, eq), true, false, name);
            if (eq != std::string_view::npos) percentDecode(part.substr(eq + 1), true, false, value);
            pairs.emplace_back(std::move(name), std::move(value));
        }
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return pairs;
}

}  // namespace rt
