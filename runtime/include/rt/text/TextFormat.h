// Character and paragraph formatting of text fields; unset fields leave what they apply to unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rt {

enum class TextFormatAlign { Left, Center, Right, Justify };

/// A set of format fields, each optional. Applying a format to a range of a field changes only the
/// fields that are set; reading the format of a range gives the fields common to the whole range.
///   rt::TextFormat f("Cooper Black", 16, 0xFFFFFF);
///   f.align = rt::TextFormatAlign::Center;
///   field->setDefaultTextFormat(f);
class TextFormat {
public:
    TextFormat() = default;
    TextFormat(std::string font, double size, uint32_t color, bool bold = false, bool italic = false,
               bool underline = false)
        : font(std::move(font)), size(size), color(color), bold(bold), italic(italic), underline(underline) {}

    std::optional<std::string> font;
    std::optional<double> size;     // pixels (points at the stage's 72 dpi)
    std::optional<uint32_t> color;  // 0xRRGGBB
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<TextFormatAlign> align;  // paragraph: the format of a paragraph's first character
    std::optional<double> leading;         // extra pixels after each line
    std::optional<double> letterSpacing;   // extra pixels after each character

    /// Fields set in `over` replace this format's.
    void merge(const TextFormat& over);
    /// Fields of this format that `other` has with the same value; the rest unset.
    TextFormat common(const TextFormat& other) const;
    /// All fields set: this format over the runtime's defaults ("Times New Roman", 12, black, left).
    TextFormat resolved() const;
    bool operator==(const TextFormat&) const = default;

    /// "left", "center", "right", "justify" (case aside); anything else gives Left.
    static TextFormatAlign alignFromString(const std::string& s);
    static const char* alignName(TextFormatAlign a);
};

}  // namespace rt
