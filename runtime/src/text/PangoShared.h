// The one Pango font map and measuring context that text layout and the font registry share.
#pragma once

#include <pango/pangocairo.h>

namespace rt {

/// Font map for all text of the process (fontconfig backed).
PangoFontMap* pangoFontMap();
/// Context for laying out text in stage pixels: 72 dpi so a size in points is a size in pixels,
/// metrics unhinted so measurements do not depend on where the text is drawn.
PangoContext* pangoContext();
/// Call after fonts were added so cached layouts are rebuilt.
void pangoFontsChanged();
/// Serial that changes with every font registration.
unsigned pangoFontSerial();

}  // namespace rt
