// Splitting a text at every separator, as the wrapper's lists and action strings are read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brindlecove::zkgamewrapper {

/// Every field between separators, empty ones included and nothing trimmed: "a;;b" gives
/// {"a", "", "b"}, "" gives {""}.
inline std::vector<std::string> splitEvery(std::string_view text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace brindlecove::zkgamewrapper
