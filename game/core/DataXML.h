// The configuration XML (root `brcGame`) compiled into the module, parsed on first use.
#pragma once

#include <memory>
#include <string>

#include "rt/xml/Xml.h"

namespace wrenfold::core {

/// Class-level only.
///   DataXML::getConfig("gameName").attr("name") == "larkspurquest"
class DataXML {
public:
    /// The parsed configuration; an empty `brcGame` document (with a log line) when the text is broken.
    static std::shared_ptr<rt::XmlDocument> xml();
    static rt::XmlNode root();
    /// The first `config` child of the root.
    static rt::XmlNode config();
    /// The first child of `config` with that name, or an empty handle.
    static rt::XmlNode getConfig(const std::string& name);
    static rt::XmlNode presetGameVars();

    /// Uses another configuration text from now on (authoring mode and tests).
    static void setText(const std::string& text);
    /// Back to the compiled-in text.
    static void reset();

private:
    struct State {
        std::string text;
        bool custom = false;
        std::shared_ptr<rt::XmlDocument> doc;
    };
    static State& state();
};

}  // namespace wrenfold::core
