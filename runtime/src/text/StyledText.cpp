// Styled text storage and UTF-8 conversion.
#include "text/StyledText.h"

#include <algorithm>

namespace rt {

// Converts between UTF-8 and code points, and stores text as one index per character into a table
// of distinct formats. An edit interns its format, keeps text_ and index_ equally long, lets
// compact() sweep the table and raises the revision. In decoding, a byte that starts no complete
// sequence becomes U+FFFD and reading resumes at the byte after it.
std::u32string utf8ToU32(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the count of continuation bytes: 0xC3 >> 5 is 6, so
        // one follows. -1 marks a byte that cannot lead.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1f) : extra == 2 ? (c & 0x0f) : (c & 0x07);
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);  // a broken byte stands for one replacement character
            ++i;
            continue;
        }
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

// U+00E9 takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
std::string u32ToUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
        }
    }
    return out;
}

// Equal formats share one index, so other methods may compare indices instead of formats. Adding a
// format can move the table, which invalidates references obtained from formatAt().
uint32_t StyledText::intern(const TextFormat& f) {
    for (size_t i = 0; i < table_.size(); ++i)
        if (table_[i] == f) return static_cast<uint32_t>(i);
    table_.push_back(f);
    return static_cast<uint32_t>(table_.size() - 1);
}

void StyledText::compact() {
    // Keeps the table small when texts are replaced again and again (a log field).
    if (table_.size() < 64) return;
    std::vector<TextFormat> old = std::move(table_);
    table_.clear();
    // Interning again in text order keeps just the formats that characters still use, and
    // renumbers them.
    for (auto& i : index_) i = intern(old[i]);
}

// Out-of-range positions are clamped, so a begin past the end appends.
void StyledText::replace(int begin, int end, std::u32string_view s, const TextFormat& format) {
    begin = std::clamp(begin, 0, length());
    end = std::clamp(end, begin, length());
    uint32_t f = intern(format);
    text_.replace(begin, end - begin, s);
    index_.erase(index_.begin() + begin, index_.begin() + end);
    index_.insert(index_.begin() + begin, s.size(), f);
    compact();
    ++revision_;
}

void StyledText::applyFormat(int begin, int end, const TextFormat& over) {
    begin = std::clamp(begin, 0, length());
    end = std::clamp(end, begin, length());
    // Maps an old index to its merged one, so a format shared by many characters is merged once;
    // UINT32_MAX means not merged yet.
    std::vector<uint32_t> mapped(table_.size(), UINT32_MAX);
    for (int i = begin; i < end; ++i) {
        uint32_t old = index_[i];
        if (mapped[old] == UINT32_MAX) {
            TextFormat f = table_[old];
            f.merge(over);
            mapped[old] = intern(f);
            mapped.resize(table_.size(), UINT32_MAX);
        }
        index_[i] = mapped[old];
    }
    compact();
    ++revision_;
}

// The pointer leads into the format table and holds until the next edit.
const TextFormat* StyledText::singleFormat() const {
    if (index_.empty()) return nullptr;
    for (uint32_t i : index_)
        if (i != index_[0]) return nullptr;
    return &table_[index_[0]];
}

TextFormat StyledText::commonFormat(int begin, int end) const {
    begin = std::clamp(begin, 0, length());
    end = std::clamp(end, begin, length());
    if (begin == end) return {};
    TextFormat r = table_[index_[begin]];
    for (int i = begin + 1; i < end; ++i)
        if (index_[i] != index_[i - 1]) r = r.common(table_[index_[i]]);
    return r;
}

}  // namespace rt
