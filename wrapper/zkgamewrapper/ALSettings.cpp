// Descriptor reading: settings are the `text` children of `description`, keyed by their `lang`.
#include "zkgamewrapper/ALSettings.h"

#include "rt/core/ClassState.h"
#include "rt/core/Log.h"
#include "rt/storage/Files.h"
#include "rt/xml/Xml.h"

namespace brindlecove::zkgamewrapper {

// The static methods reach the settings through here; the local static is built on first use, so
// the initialisation order of other files does not matter.
ALSettings::Fields& ALSettings::fields() {
    static rt::ClassState<Fields> f;
    return *f;
}

namespace {

std::string trim(std::string_view s) {
    const char* blanks = " \t\r\n\f\v";
    auto b = s.find_first_not_of(blanks);
    // Empty or all-blank input ends here, since substr would throw for a start of npos.
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(blanks);
    return std::string(s.substr(b, e - b + 1));
}

// The attribute of this local name ("lang" also finds "xml:lang").
std::string attrByLocalName(const rt::XmlNode& node, std::string_view name) {
    for (const auto& a : node.attrNames()) {
        auto colon = a.rfind(':');
        // In "xml:lang" the colon is at 3, so the comparison starts at 4; a name without a prefix
        // is compared from 0.
        if (std::string_view(a).substr(colon == std::string::npos ? 0 : colon + 1) == name) return node.attr(a);
    }
    return {};
}

}  // namespace

void ALSettings::clear() {
    fields() = Fields{};
}

bool ALSettings::loadXML(std::string_view descriptorText) {
    // Comes before parsing, so a failed load leaves nothing of an earlier descriptor.
    clear();
    std::string error;
    auto doc = rt::XmlDocument::parse(descriptorText, &error);
    if (!doc) {
        rt::logError("ALSettings", "descriptor is not valid XML (" + error + "); no settings");
        return false;
    }
    auto root = doc->root();
    fields().applicationId = trim(root.child("id").text());
    fields().renderMode = trim(root.child("initialWindow").child("renderMode").text());
    for (const auto& t : root.child("description").children("text")) {
        // A later element of the same key wins.
        fields().settings[attrByLocalName(t, "lang")] = trim(t.text());
    }
    return true;
}

bool ALSettings::loadFile(const std::string& path) {
    std::string text, why;
    if (!rt::readFile(path, text, kMaxDescriptorBytes, &why)) {
        // loadXML is not reached on this path, so the old settings are dropped here.
        clear();
        rt::logWarning("ALSettings", "no application descriptor read at " + path + " (" + why +
                                         "); running without settings");
        return false;
    }
    return loadXML(text);
}

std::optional<std::string> ALSettings::getSetting(const std::string& key) {
    auto& settings = fields().settings;
    auto it = settings.find(key);
    if (it == settings.end()) return std::nullopt;
    return it->second;
}

bool ALSettings::is(const std::string& key, std::string_view literal) {
    auto v = getSetting(key);
    // An absent setting equals no literal, not even an empty one.
    return v && *v == literal;
}

std::optional<std::string> ALSettings::getSubSetting(const std::string& key, const std::string& name) {
    auto value = getSetting(key);
    if (!value) return std::nullopt;
    std::string_view rest(*value);
    // Walks the items between semicolons, and the first one with the name decides. For "a,1;b,2"
    // and the name "b", the item "a,1" does not match, rest becomes "b,2", and "2" is returned.
    while (true) {
        auto semi = rest.find(';');
        // For the last item semi is npos, and substr then takes all that is left.
        std::string_view item = rest.substr(0, semi);
        auto comma = item.find(',');
        if (item.substr(0, comma) == name) {
            // A name without a comma has no value, and later items of the same name are not tried.
            if (comma == std::string_view::npos) return std::nullopt;
            auto v = item.substr(comma + 1);
            // A further comma ends the value: "b,2,3" gives "2".
            return std::string(v.substr(0, v.find(',')));
        }
        if (semi == std::string_view::npos) return std::nullopt;
        rest = rest.substr(semi + 1);
    }
}

}  // namespace brindlecove::zkgamewrapper
