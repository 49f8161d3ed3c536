// Font registry: aliases, run-time font files and the shared Pango font map they feed.
#include "rt/text/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <map>
#include <set>

#include "rt/core/Log.h"
#include "text/PangoShared.h"

namespace rt {
namespace {

// Turns a requested font name into a family that the shared Pango font map really lists. One
// registry for the whole process holds the aliases, a cached list of installed families and the
// names already warned about, all keyed in lower case. Adding a font file marks the cached list
// stale, and the next lookup reads the families again. A lookup tries the alias first, then the
// name itself, then the fallback family.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Keys of the map and both sets must pass through lower() on the way in and on lookup; a
// mixed-case key would never be found.
struct Registry {
    std::map<std::string, FontFace> aliases;  // lower-case name -> face
    std::set<std::string> installed;          // lower-case family names
    bool installedValid = false;
    std::set<std::string> warned;
    std::string fallbackFamily;

    Registry() {
        auto add = [&](const char* name, const char* family, bool bold = false, bool caps = false) {
            // The last field is false here and for every face found by name; only the fallback
            // face from resolve sets it.
            aliases[lower(name)] = FontFace{family, bold, caps, false};
        };
        add("Cooper Black", "URW Bookman", true);
        add("Trajan Pro", "P052", false, true);
        // An alias wins over an installed font of the same name: with Liberation Sans present,
        // "Arial" gives Liberation Sans even where Arial is installed.
        for (auto n : {"Arial", "Helvetica", "_sans", "sans", "sans-serif"}) add(n, "Liberation Sans");
        for (auto n : {"Times New Roman", "Times", "_serif", "serif"}) add(n, "Liberation Serif");
        for (auto n : {"Courier New", "Courier", "_typewriter", "monospace"}) add(n, "Liberation Mono");
        for (auto n : {"Verdana", "Tahoma"}) add(n, "DejaVu Sans");
    }

    void refreshInstalled() {
        installed.clear();
        PangoFontFamily** families = nullptr;
        int n = 0;
        pango_font_map_list_families(pangoFontMap(), &families, &n);
        for (int i = 0; i < n; ++i) installed.insert(lower(pango_font_family_get_name(families[i])));
        // Only the array is freed; the families in it belong to the font map.
        g_free(families);
        installedValid = true;
        fallbackFamily = installed.count("liberation sans") ? "Liberation Sans" : "DejaVu Sans";
    }

    bool has(const std::string& family) {
        if (!installedValid) refreshInstalled();
        return installed.count(lower(family)) > 0;
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

bool Fonts::registerFile(const std::string& path, const std::string& alias, std::string* family) {
    FcConfig* config = FcConfigGetCurrent();
    int count = 0;
    FcBlanks* blanks = nullptr;
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, blanks, &count);
    if (!pattern) {
        logWarning("fonts", "not a font file: " + path);
        return false;
    }
    FcChar8* fam = nullptr;
    std::string name;
    // fam points into the pattern, so the name is copied before the pattern is destroyed.
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &fam) == FcResultMatch) name = reinterpret_cast<char*>(fam);
    FcPatternDestroy(pattern);
    if (name.empty() || !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()))) {
        logWarning("fonts", "font file could not be added: " + path);
        return false;
    }
    // The cached font map must see the new application font.
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(pangoFontMap()));
    pangoFontsChanged();
    auto& r = registry();
    // The list is not read here but by the next has(), so several files added in a row cost one
    // listing.
    r.installedValid = false;
    if (!alias.empty()) r.aliases[lower(alias)] = FontFace{name, false, false, false};
    if (family) *family = name;
    logInfo("fonts",
            "registered \"" + name + "\" from " + path + (alias.empty() ? "" : " as \"" + alias + "\""));
    return true;
}

void Fonts::addAlias(const std::string& name, const std::string& family, bool bold, bool smallCaps) {
    registry().aliases[lower(name)] = FontFace{family, bold, smallCaps, false};
}

FontFace Fonts::resolve(const std::string& name) {
    auto& r = registry();
    auto it = r.aliases.find(lower(name));
    // An alias counts only while its family is installed. If "Verdana" maps to a missing DejaVu
    // Sans, the search goes on to an installed Verdana.
    if (it != r.aliases.end() && r.has(it->second.family)) return it->second;
    if (!name.empty() && r.has(name)) return FontFace{name, false, false, false};
    // insert reports true only the first time, so "Foo" and later "foo" give one warning between
    // them.
    if (r.warned.insert(lower(name)).second)
        logWarning("fonts", "unknown font \"" + name + "\": using " + r.fallbackFamily);
    return FontFace{r.fallbackFamily, false, false, true};
}

bool Fonts::isInstalled(const std::string& family) { return registry().has(family); }

// Loads the font and asks Pango what it got, since a substitute may be loaded for the family asked
// for. Empty when no font loads.
std::string Fonts::renderedFamily(const std::string& name) {
    FontFace face = resolve(name);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, face.family.c_str());
    pango_font_description_set_absolute_size(desc, 12 * PANGO_SCALE);
    if (face.bold) pango_font_description_set_weight(desc, PANGO_WEIGHT_BOLD);
    std::string result;
    if (PangoFont* font = pango_font_map_load_font(pangoFontMap(), pangoContext(), desc)) {
        PangoFontDescription* got = pango_font_describe(font);
        if (const char* f = pango_font_description_get_family(got)) result = f;
        pango_font_description_free(got);
        g_object_unref(font);
    }
    pango_font_description_free(desc);
    return result;
}

}  // namespace rt
