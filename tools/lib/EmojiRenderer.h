// Draws one emoji of the Noto Color Emoji font at a size and angle, cut to its pixels.
#pragma once

#include <string>
#include <string_view>

#include "Surface.h"

namespace contenttools {

/// Renders emoji glyphs; throws std::runtime_error when the font lacks the glyph (a fallback font,
/// an unknown-glyph box or an empty picture), so a bad recipe never ships a blank object.
///   EmojiRenderer r;
///   Surface banana = r.render("🍌", 64, -15);
class EmojiRenderer {
public:
    static constexpr std::string_view kFontFamily = "Noto Color Emoji";

    /// `size` is the glyph's em size in pixels, `angleDegrees` clockwise.
    Surface render(std::string_view emoji, double size, double angleDegrees) const;
};

}  // namespace contenttools
