// Text as code points with a resolved format per character (indices into a small format table).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rt/text/TextFormat.h"

namespace rt {

std::u32string utf8ToU32(std::string_view s);
std::string u32ToUtf8(std::u32string_view s);

class StyledText {
public:
    const std::u32string& text() const { return text_; }
    int length() const { return static_cast<int>(text_.size()); }
    /// The resolved format of character i.
    const TextFormat& formatAt(int i) const { return table_[index_[i]]; }
    /// The format every character has, when they all have one; null for an empty text or mixed ones.
    const TextFormat* singleFormat() const;
    /// Replaces [begin, end) by `s`, whose characters take `format` (resolved).
    void replace(int begin, int end, std::u32string_view s, const TextFormat& format);
    /// Sets the fields of `over` on every character of [begin, end).
    void applyFormat(int begin, int end, const TextFormat& over);
    /// Fields common to every character of [begin, end); empty range: nothing set.
    TextFormat commonFormat(int begin, int end) const;
    /// Serial that changes with every edit (layout caches compare it).
    uint64_t revision() const { return revision_; }

private:
    uint32_t intern(const TextFormat& f);
    void compact();
    std::u32string text_;
    std::vector<uint32_t> index_;
    std::vector<TextFormat> table_;
    uint64_t revision_ = 1;
};

}  // namespace rt
