// Descriptor reading: settings are the `text` children of `description`, keyed by their `lang`.
#include "zkgamewrapper/ALSettings.h"

#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "rt/core/ClassState.h"
#include "rt/core/Log.h"

namespace brindlecove::zkgamewrapper {

std::string ALSettings::applicationId_;
std::string ALSettings::renderMode_;
std::map<std::string, std::string> ALSettings::settings_;
static const rt::ClassReset resetSettings([] { ALSettings::clear(); });

namespace {

std::string_view localName(const char* name) {
    std::string_view n(name);
    auto colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

pugi::xml_node childByLocalName(pugi::xml_node node, std::string_view name) {
    for (auto c : node.children()) {
        if (c.type() == pugi::node_element && localName(c.name()) == name) return c;
    }
    return {};
}

std::string trim(std::string_view s) {
    const char* blanks = " \t\r\n\f\v";
    auto b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(blanks);
    return std::string(s.substr(b, e - b + 1));
}

std::string textOf(pugi::xml_node node) {
    std::string out;
    for (auto c : node.children()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    }
    return out;
}

}  // namespace

void ALSettings::clear() {
    applicationId_.clear();
    renderMode_.clear();
    settings_.clear();
}

bool ALSettings::loadXML(std::string_view descriptorText) {
    clear();
    pugi::xml_document doc;
    auto result = doc.load_buffer(descriptorText.data(), descriptorText.size(),
                                  pugi::parse_default | pugi::parse_trim_pcdata);
    if (!result) {
        rt::logError("ALSettings", std::string("descriptor is not valid XML (") + result.description() +
                                       " at offset " + std::to_string(result.offset) + "); no settings");
        return false;
    }
    auto root = doc.document_element();
    applicationId_ = trim(textOf(childByLocalName(root, "id")));
    renderMode_ = trim(textOf(childByLocalName(childByLocalName(root, "initialWindow"), "renderMode")));
    auto description = childByLocalName(root, "description");
    for (auto t : description.children()) {
        if (t.type() != pugi::node_element || localName(t.name()) != "text") continue;
        std::string key;
        for (auto a : t.attributes()) {
            if (localName(a.name()) == "lang") {
                key = a.value();
                break;
            }
        }
        // A later element of the same key wins.
        settings_[key] = trim(textOf(t));
    }
    return true;
}

bool ALSettings::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        clear();
        rt::logWarning("ALSettings", "no application descriptor at " + path + "; running without settings");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return loadXML(text.str());
}

std::optional<std::string> ALSettings::getSetting(const std::string& key) {
    auto it = settings_.find(key);
    if (it == settings_.end()) return std::nullopt;
    return it->second;
}

bool ALSettings::is(const std::string& key, std::string_view literal) {
    auto v = getSetting(key);
    return v && *v == literal;
}

std::optional<std::string> ALSettings::getSubSetting(const std::string& key, const std::string& name) {
    auto value = getSetting(key);
    if (!value) return std::nullopt;
    std::string_view rest(*value);
    while (true) {
        auto semi = rest.find(';');
        std::string_view item = rest.substr(0, semi);
        auto comma = item.find(',');
        if (item.substr(0, comma) == name) {
            if (comma == std::string_view::npos) return std::nullopt;
            auto v = item.substr(comma + 1);
            return std::string(v.substr(0, v.find(',')));
        }
        if (semi == std::string_view::npos) return std::nullopt;
        rest = rest.substr(semi + 1);
    }
}

}  // namespace brindlecove::zkgamewrapper
