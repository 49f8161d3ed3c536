// A thin layer over pugixml with the runtime's reading rules: attributes read as text (absent as
// the empty text), children by local name in document order, in-place edits.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace rt {

class XmlDocument;

/// A handle on one element of a document. Handles stay valid while the document lives; an empty
/// handle (of a missing child) answers every read with empty results.
///   auto doc = rt::XmlDocument::parse(text);
///   for (auto menu : doc->root().children("menu")) use(menu.attr("id"));
class XmlNode {
public:
    XmlNode() = default;

    bool empty() const { return node_ == nullptr; }
    explicit operator bool() const { return !empty(); }
    /// Local name: any namespace prefix is dropped ("ns:item" reads "item").
    std::string name() const;
    /// Attribute as text; the empty text when absent.
    std::string attr(std::string_view name) const;
    bool hasAttr(std::string_view name) const;
    /// Attribute names in document order.
    std::vector<std::string> attrNames() const;
    void setAttr(std::string_view name, std::string_view value);
    void removeAttr(std::string_view name);

    /// The element's text content (text and CDATA of its direct children joined).
    std::string text() const;
    void setText(std::string_view text);

    /// Child elements with this local name (all elements when name is empty), in document order.
    std::vector<XmlNode> children(std::string_view name = {}) const;
    /// First child element with this local name, or an empty handle.
    XmlNode child(std::string_view name) const;
    /// Every descendant element with this local name, in document order.
    std::vector<XmlNode> descendants(std::string_view name) const;
    XmlNode parent() const;
    XmlNode appendChild(std::string_view name);
    /// Copies another element (of any document) as the last child.
    XmlNode appendCopy(const XmlNode& other);
    void removeChild(const XmlNode& child);

    /// The element written back as XML text.
    std::string toXmlString() const;

    bool operator==(const XmlNode& o) const { return node_ == o.node_; }

private:
    friend class XmlDocument;
    explicit XmlNode(void* node, std::shared_ptr<pugi::xml_document> doc) : node_(node), doc_(std::move(doc)) {}
    void* node_ = nullptr;  // pugi::xml_node_struct*
    std::shared_ptr<pugi::xml_document> doc_;
};

/// A parsed document. A byte-order mark, comments and processing instructions are tolerated.
class XmlDocument {
public:
    /// Parses text; on malformed input gives null and writes `error` (with the offset) when given.
    static std::shared_ptr<XmlDocument> parse(std::string_view text, std::string* error = nullptr);
    /// Like `parse`, but a malformed text still gives the elements read before the fault (null
    /// only without a root element); `error` tells whether it was whole (empty) or where it broke.
    static std::shared_ptr<XmlDocument> parseUpToFault(std::string_view text, std::string* error = nullptr);
    static std::shared_ptr<XmlDocument> load(const std::string& path, std::string* error = nullptr);
    /// The root element.
    XmlNode root() const;
    std::string toXmlString() const;

private:
    XmlDocument();
    std::shared_ptr<pugi::xml_document> doc_;
};

}  // namespace rt
