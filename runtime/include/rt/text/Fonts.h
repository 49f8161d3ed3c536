// Fonts by name: files registered at run time and alias names that map the content's typefaces
// onto free faces installed on the system.
#pragma once

#include <string>
#include <vector>

namespace rt {

/// What a font name turns into when text is laid out.
struct FontFace {
    std::string family;      // a family fontconfig knows
    bool bold = false;       // the alias stands for a heavy face (Cooper Black)
    bool smallCaps = false;  // the alias stands for a capitals-only face (Trajan Pro)
    bool fallback = false;   // the name was unknown and a sans face stands in
};

/// Process-wide font registry (fontconfig itself is process-wide). Built-in aliases:
///   "Cooper Black" -> "URW Bookman" bold (a heavy, rounded old-style serif)
///   "Trajan Pro"   -> "P052" with small capitals (a classical roman with inscriptional capitals)
///   "Arial", "Helvetica", "_sans" -> "Liberation Sans" (metric-compatible with Arial)
///   "Times New Roman", "Times", "_serif" -> "Liberation Serif"; "Courier New", "_typewriter" -> "Liberation
///   Mono" "Verdana", "Tahoma" -> "DejaVu Sans"
/// Names are matched without regard to case. Unknown names fall back to "Liberation Sans" (or
/// "DejaVu Sans"), with one log line per name.
///   rt::Fonts::registerFile(appDir + "/fonts/Title.otf", "Title Face");
///   rt::Fonts::resolve("Cooper Black").family == "URW Bookman"
class Fonts {
public:
    /// Adds a font file for this process. Its own family name is returned in `family`; with an
    /// alias, that name resolves to it as well. False (and a log line) when the file is no font.
    static bool registerFile(const std::string& path, const std::string& alias = "",
                             std::string* family = nullptr);
    /// Maps `name` onto an installed or registered family.
    static void addAlias(const std::string& name, const std::string& family, bool bold = false,
                         bool smallCaps = false);
    /// The face to use for a font name.
    static FontFace resolve(const std::string& name);
    /// Whether fontconfig has a family of exactly this name (case aside).
    static bool isInstalled(const std::string& family);
    /// The family that actually renders a name (after fontconfig's own substitution).
    static std::string renderedFamily(const std::string& name);
};

}  // namespace rt
