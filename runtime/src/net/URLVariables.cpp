// Form variables: decoding keeps repeated names as lists, encoding expands them again.
#include "rt/net/URLVariables.h"

#include "rt/core/Error.h"
#include "rt/core/UrlEncoding.h"

namespace rt {

URLVariables::URLVariables(std::string_view source) { decode(source); }

std::shared_ptr<URLVariables> URLVariables::make(
    std::initializer_list<std::pair<std::string, Value>> fields) {
    auto v = std::make_shared<URLVariables>();
    for (const auto& [name, value] : fields) v->set(name, value);
    return v;
}

// Checks the whole text before storing any of it: "a=1&b" throws without setting a. Empty parts
// are let through, so "a=1&&b=2" and a trailing '&' are accepted, as is an empty text.
void URLVariables::decode(std::string_view source) {
    size_t start = 0;
    while (start <= source.size()) {
        size_t amp = source.find('&', start);
        std::string_view part =
            source.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
        if (!part.empty() && part.find('=') == std::string_view::npos)
            throw Error(
                "Error #2101: The text passed to URLVariables.decode() must be a URL-encoded query string "
                "containing name/value pairs.",
                2101);
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    for (auto& [name, value] : decodeForm(source)) {
        // Names add to what is already set: "a=1&a=2&a=3" gives "1", then the list 1, 2, then 1,
        // 2, 3. The push into an existing list is not followed by a set, so it counts on the Value
        // from get sharing its list with the stored one.
        Value existing = get(name);
        if (existing.isUndefined()) {
            set(name, value);
        } else if (existing.isList()) {
            existing.asList()->push_back(value);
        } else {
            set(name, Value::list({existing, value}));
        }
    }
}

std::vector<std::pair<std::string, std::string>> URLVariables::pairs() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& name : dynamicNames()) {
        Value v = get(name);
        // A list gives one pair per item under the same name, so a = [1, 2] becomes a=1 and a=2;
        // an empty list gives none.
        if (v.isList()) {
            for (const auto& item : *v.asList()) out.emplace_back(name, item.toString());
        } else {
            out.emplace_back(name, v.toString());
        }
    }
    return out;
}

std::string URLVariables::toString() const { return encodeForm(pairs()); }

}  // namespace rt
