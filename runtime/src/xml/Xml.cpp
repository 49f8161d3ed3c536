// XmlNode and XmlDocument over pugixml: local names, attributes read as text, in-place edits.
#include "rt/storage/Files.h"
#include "rt/xml/Xml.h"

#include <pugixml.hpp>
#include <sstream>

#include "rt/core/Log.h"

namespace rt {
namespace {

// Only a handle is rebuilt, nothing is copied: edits through it change the shared tree.
pugi::xml_node toPugi(void* n) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(n)); }

// Cuts at the first colon: "svg:rect" gives "rect", and "a:b:c" gives "b:c".
std::string_view localName(std::string_view qualified) {
    auto colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// An empty name matches any element; text and other node types never match.
bool matches(const pugi::xml_node& n, std::string_view name) {
    return n.type() == pugi::node_element && (name.empty() || localName(n.name()) == name);
}

// One pass: the exact name wins wherever it is; else the first prefixed attribute ("ns:id") whose
// local name it is, unless that one declares a namespace.
pugi::xml_attribute findAttr(const pugi::xml_node& n, std::string_view name) {
    pugi::xml_attribute local;
    for (auto a = n.first_attribute(); a; a = a.next_attribute()) {
        std::string_view an = a.name();
        if (an == name) return a;
        // For "id", "ns:id" has its colon at 5 - 2 - 1 = 2 and passes. The size test keeps that
        // index from wrapping below zero, and the localName test turns away "a:b:id", whose local
        // name is "b:id".
        if (!local && an.size() > name.size() && an[an.size() - name.size() - 1] == ':' && an.ends_with(name) &&
            !an.starts_with("xmlns") && localName(an) == name)
            local = a;
    }
    return local;
}

// Indents by two spaces and drops the line break that pugixml puts at the end.
std::string print(const pugi::xml_node& n, unsigned flags) {
    std::ostringstream out;
    n.print(out, "  ", flags);
    std::string s = out.str();
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

}  // namespace

std::string XmlNode::name() const {
    return empty() ? std::string() : std::string(localName(toPugi(node_).name()));
}

// A missing attribute and an empty one both give ""; hasAttr tells them apart.
std::string XmlNode::attr(std::string_view name) const {
    if (empty()) return {};
    auto a = findAttr(toPugi(node_), name);
    return a ? std::string(a.value()) : std::string();
}

bool XmlNode::hasAttr(std::string_view name) const { return !empty() && findAttr(toPugi(node_), name); }

// Names come as written, prefix included, unlike name().
std::vector<std::string> XmlNode::attrNames() const {
    std::vector<std::string> out;
    if (empty()) return out;
    for (auto a = toPugi(node_).first_attribute(); a; a = a.next_attribute()) out.emplace_back(a.name());
    return out;
}

// Goes through findAttr, so setting "id" on a node that has just "ns:id" changes that attribute
// instead of adding a second.
void XmlNode::setAttr(std::string_view name, std::string_view value) {
    if (empty()) return;
    auto n = toPugi(node_);
    auto a = findAttr(n, name);
    // The std::string copies supply the terminating null that pugixml expects and a string_view
    // may lack.
    if (!a) a = n.append_attribute(std::string(name).c_str());
    a.set_value(std::string(value).c_str());
}

// Removes one attribute at most, and by the same lookup "id" may remove "ns:id".
void XmlNode::removeAttr(std::string_view name) {
    if (empty()) return;
    auto n = toPugi(node_);
    if (auto a = findAttr(n, name)) n.remove_attribute(a);
}

// Joins the node's own text and CDATA, not that of nested elements: <a>x<b>y</b>z</a> gives "xz".
std::string XmlNode::text() const {
    std::string out;
    if (empty()) return out;
    for (auto c = toPugi(node_).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

// Replaces the node's own text and leaves child elements in place: setting "z" on <a>x<b/>y</a>
// gives <a>z<b/></a>.
void XmlNode::setText(std::string_view text) {
    if (empty()) return;
    auto n = toPugi(node_);
    for (auto c = n.first_child(); c;) {
        // Fetched before the removal, which destroys c and its link to the next sibling.
        auto next = c.next_sibling();
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) n.remove_child(c);
        c = next;
    }
    n.prepend_child(pugi::node_pcdata).set_value(std::string(text).c_str());
}

// Direct children in document order; an empty name takes every element child.
std::vector<XmlNode> XmlNode::children(std::string_view name) const {
    std::vector<XmlNode> out;
    if (empty()) return out;
    for (auto c = toPugi(node_).first_child(); c; c = c.next_sibling())
        if (matches(c, name)) out.push_back(XmlNode(c.internal_object(), doc_));
    return out;
}

// Stops at the first match, and gives an empty node when there is none.
XmlNode XmlNode::child(std::string_view name) const {
    if (empty()) return {};
    for (auto c = toPugi(node_).first_child(); c; c = c.next_sibling())
        if (matches(c, name)) return XmlNode(c.internal_object(), doc_);
    return {};
}

// Results come in document order, and the starting node itself is not among them.
std::vector<XmlNode> XmlNode::descendants(std::string_view name) const {
    std::vector<XmlNode> out;
    if (empty()) return out;
    // Iterative pre-order walk: deep documents must not exhaust the stack.
    auto top = toPugi(node_);
    auto n = top.first_child();
    while (n) {
        if (matches(n, name)) out.push_back(XmlNode(n.internal_object(), doc_));
        // Goes down first; a leaf instead climbs until some ancestor has a next sibling. In
        // <t><a><b/></a><c/></t> the walk takes a, then b, climbs to a, and moves on to c.
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != top && !n.next_sibling()) n = n.parent();
        // Back at the top means the subtree is done; going on would walk into the top's own
        // siblings.
        if (!n || n == top) break;
        n = n.next_sibling();
    }
    return out;
}

XmlNode XmlNode::parent() const {
    if (empty()) return {};
    auto p = toPugi(node_).parent();
    // The root element's parent in pugixml is the document node, which is not an element, so the
    // root reports no parent.
    if (!p || p.type() != pugi::node_element) return {};
    return XmlNode(p.internal_object(), doc_);
}

XmlNode XmlNode::appendChild(std::string_view name) {
    if (empty()) return {};
    auto c = toPugi(node_).append_child(std::string(name).c_str());
    return XmlNode(c.internal_object(), doc_);
}

// Copies the whole subtree, which may come from another document. The source stays where it is,
// and later edits to it do not reach the copy.
XmlNode XmlNode::appendCopy(const XmlNode& other) {
    if (empty() || other.empty()) return {};
    auto c = toPugi(node_).append_copy(toPugi(other.node_));
    return XmlNode(c.internal_object(), doc_);
}

// Does nothing unless the node is a direct child of this one. Removal frees the subtree, so
// XmlNodes still pointing into it must not be used afterwards.
void XmlNode::removeChild(const XmlNode& child) {
    if (empty() || child.empty()) return;
    toPugi(node_).remove_child(toPugi(child.node_));
}

std::string XmlNode::toXmlString() const {
    if (empty()) return {};
    return print(toPugi(node_), pugi::format_indent);
}

XmlDocument::XmlDocument() : doc_(std::make_shared<pugi::xml_document>()) {}

// Null means failure, with the reason in error if one was passed; on success error is left
// untouched.
std::shared_ptr<XmlDocument> XmlDocument::parse(std::string_view text, std::string* error) {
    std::shared_ptr<XmlDocument> doc(new XmlDocument());
    // load_buffer detects and drops a byte-order mark; comments and declarations are skipped.
    auto result = doc->doc_->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        if (error) *error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
        return nullptr;
    }
    if (!doc->doc_->document_element()) {
        if (error) *error = "no root element at offset 0";
        return nullptr;
    }
    return doc;
}

// Unlike parse, a fault does not discard the tree: whatever was read before it is returned. A
// non-null result may therefore be partial, and an empty error is what tells a sound text apart.
std::shared_ptr<XmlDocument> XmlDocument::parseUpToFault(std::string_view text, std::string* error) {
    std::shared_ptr<XmlDocument> doc(new XmlDocument());
    auto result = doc->doc_->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (error) error->clear();
    if (!result && error) *error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
    if (!doc->doc_->document_element()) {
        // A parser message already stored is kept, as it says more.
        if (error && error->empty()) *error = "no root element at offset 0";
        return nullptr;
    }
    return doc;
}

// Puts the path in front of parse's message, so the caller can tell which file failed.
std::shared_ptr<XmlDocument> XmlDocument::load(const std::string& path, std::string* error) {
    std::string bytes;
    if (!readFile(path, bytes)) {
        if (error) *error = "cannot read " + path;
        return nullptr;
    }
    std::string why;
    auto doc = parse(bytes, &why);
    if (!doc) {
        if (error) *error = path + ": " + why;
    }
    return doc;
}

// Empty when the document has no root element.
XmlNode XmlDocument::root() const {
    auto r = doc_->document_element();
    return r ? XmlNode(r.internal_object(), doc_) : XmlNode();
}

// Prints the whole document without adding an XML declaration.
std::string XmlDocument::toXmlString() const {
    return print(*doc_, pugi::format_indent | pugi::format_no_declaration);
}

}  // namespace rt
