// The small HTML subset of text fields: b, i, u, font (color, size, face), br, p (align), entities.
#pragma once

#include <string>

#include "text/StyledText.h"

namespace rt {

class HtmlText {
public:
    /// Reads `html` into `out` (replacing its text); characters start from `base` (resolved).
    /// Unknown tags are dropped and their content kept; broken markup is read as far as it goes.
    static void parse(const std::string& html, const TextFormat& base, StyledText& out);
    /// Writes the text back as the runtime does: one P per paragraph with FONT runs.
    static std::string write(const StyledText& text);
};

}  // namespace rt
