/*
 * Parses the configuration text on first request, keeps the document in class-wide state and
 * answers lookups from it; setText and reset drop the document so that the next request parses the
 * text then in force.
 */
#include "core/DataXML.h"

#include "EmbeddedContent.h"
#include "rt/core/ClassState.h"
#include "rt/core/Log.h"

namespace wrenfold::core {

DataXML::State& DataXML::state() {
    static rt::ClassState<State> s;
    return *s;
}

std::shared_ptr<rt::XmlDocument> DataXML::xml() {
    auto& s = state();
    if (!s.doc) {
        std::string error;
        // The custom flag, not the text's length, picks the source, so an empty text given to
        // setText is still used instead of the compiled-in one.
        s.doc = rt::XmlDocument::parse(s.custom ? s.text : std::string(embedded::configXml()), &error);
        if (!s.doc) {
            rt::logError("DataXML",
                         "configuration XML cannot be read (" + error + "); starting with an empty one");
            s.doc = rt::XmlDocument::parse("<brcGame/>");
        }
    }
    return s.doc;
}

rt::XmlNode DataXML::root() {
    auto doc = xml();
    return doc ? doc->root() : rt::XmlNode();
}

rt::XmlNode DataXML::config() { return root().child("config"); }
rt::XmlNode DataXML::getConfig(const std::string& name) { return config().child(name); }
rt::XmlNode DataXML::presetGameVars() { return root().child("gameVars"); }

void DataXML::setText(const std::string& text) {
    state().text = text;
    state().custom = true;
    state().doc = nullptr;
}

void DataXML::reset() { state() = State{}; }

}  // namespace wrenfold::core
