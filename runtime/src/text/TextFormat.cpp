// Format merging and the runtime's default character format.
#include "rt/text/TextFormat.h"

#include <algorithm>

namespace rt {

// Combines character formats in which any field may be unset: merge() lays the set fields of one
// over another, common() keeps what two formats agree on, and resolved() fills the gaps from the
// default format. Code that reads fields without a check, as the text layout does, needs a format
// that went through resolved().
void TextFormat::merge(const TextFormat& over) {
    if (over.font) font = over.font;
    if (over.size) size = over.size;
    if (over.color) color = over.color;
    if (over.bold) bold = over.bold;
    if (over.italic) italic = over.italic;
    if (over.underline) underline = over.underline;
    if (over.align) align = over.align;
    if (over.leading) leading = over.leading;
    if (over.letterSpacing) letterSpacing = over.letterSpacing;
}

TextFormat TextFormat::common(const TextFormat& o) const {
    TextFormat r;
    auto keep = [](auto& dst, const auto& a, const auto& b) {
        // A field that is unset on either side, or differs, stays unset: sizes 12 and 14 give no
        // size.
        if (a && b && *a == *b) dst = a;
    };
    keep(r.font, font, o.font);
    keep(r.size, size, o.size);
    keep(r.color, color, o.color);
    keep(r.bold, bold, o.bold);
    keep(r.italic, italic, o.italic);
    keep(r.underline, underline, o.underline);
    keep(r.align, align, o.align);
    keep(r.leading, leading, o.leading);
    keep(r.letterSpacing, letterSpacing, o.letterSpacing);
    return r;
}

TextFormat TextFormat::resolved() const {
    TextFormat r("Times New Roman", 12, 0x000000, false, false, false);
    r.align = TextFormatAlign::Left;
    r.leading = 0;
    r.letterSpacing = 0;
    // Merged last so that the format's own fields win over the defaults; one with just bold set
    // becomes bold Times New Roman at 12.
    r.merge(*this);
    return r;
}

// Case is ignored, and an unknown name counts as left.
TextFormatAlign TextFormat::alignFromString(const std::string& s) {
    std::string l = s;
    std::transform(l.begin(), l.end(), l.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (l == "center") return TextFormatAlign::Center;
    if (l == "right") return TextFormatAlign::Right;
    if (l == "justify") return TextFormatAlign::Justify;
    return TextFormatAlign::Left;
}

const char* TextFormat::alignName(TextFormatAlign a) {
    switch (a) {
        case TextFormatAlign::Center:
            return "center";
        case TextFormatAlign::Right:
            return "right";
        case TextFormatAlign::Justify:
            return "justify";
        case TextFormatAlign::Left:
            break;
    }
    return "left";
}

}  // namespace rt
