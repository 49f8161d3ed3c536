/*
 * Pins down how rt::XmlDocument and rt::XmlNode read, reject, edit and write XML. One constant
 * document serves a table of small read functions, each compared with an expected string. The
 * other tests parse short inputs of their own to check error offsets, edits made through node
 * handles and then written out and parsed again, and a handle used after its document pointer is
 * gone.
 */
#include <gtest/gtest.h>

#include "rt/xml/Xml.h"

namespace {

// Packs the awkward inputs into one document: a byte order mark before the declaration, comments
// between elements, a prefixed element among unprefixed ones, an empty attribute, an entity,
// nested menus and a CDATA section. The cases below rely on the order and number of these
// elements.
const char* kConfig =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!-- configuration -->\n"
    "<brcGame xmlns:a=\"urn:x\" name=\"Larkspur Quest\">\n"
    "  <gameVars>\n"
    "    <gameVar varName=\"showAdRate\" varValue=\"3\"/>\n"
    "    <!-- a comment between -->\n"
    "    <a:gameVar varName=\"singleFile\" varValue=\"\"/>\n"
    "    <gameVar varName=\"last\" varValue=\"x &amp; y\"/>\n"
    "  </gameVars>\n"
    "  <menu id=\"root\"><item id=\"one\"/><menu id=\"inner\"><item id=\"two\"/></menu></menu>\n"
    "  <text>Hello <![CDATA[<b>world</b>]]></text>\n"
    "</brcGame>\n";

struct ReadCase {
    const char* what;
    // Every read is reduced to a string, so presence checks return words such as "yes" or "no" and
    // fit the same table.
    std::function<std::string(const rt::XmlNode&)> read;
    std::string expected;
};

TEST(XmlReadingTest, ReadingRules) {
    std::string error;
    auto doc = rt::XmlDocument::parse(kConfig, &error);
    ASSERT_TRUE(doc) << error;
    auto root = doc->root();
    // Lists one attribute of each node, separated by commas, so a single comparison checks both
    // which nodes were found and their order.
    auto join = [](const std::vector<rt::XmlNode>& nodes, const char* attr) {
        std::string s;
        for (auto& n : nodes) s += (s.empty() ? "" : ",") + n.attr(attr);
        return s;
    };
    std::vector<ReadCase> cases = {
        {"root local name", [](auto& r) { return r.name(); }, "brcGame"},
        {"attribute as text", [](auto& r) { return r.attr("name"); }, "Larkspur Quest"},
        {"absent attribute is empty", [](auto& r) { return r.attr("missing"); }, ""},
        {"present but empty attribute",
         [](auto& r) {
             // Index 1 is the prefixed gameVar, whose varValue is "". Its text alone would look
             // the same as a missing attribute, hence the hasAttr check.
             auto v = r.child("gameVars").children("gameVar")[1];
             return std::string(v.hasAttr("varValue") ? "present:" : "absent:") + v.attr("varValue");
         },
         "present:"},
        {"absent attribute is not present", [](auto& r) { return r.hasAttr("missing") ? "yes" : "no"; },
         "no"},
        {"children by local name in order, prefix ignored, comments skipped",
         [&](auto& r) { return join(r.child("gameVars").children("gameVar"), "varName"); },
         "showAdRate,singleFile,last"},
        {"prefixed element reads its local name",
         [](auto& r) { return r.child("gameVars").children()[1].name(); }, "gameVar"},
        {"entities decoded",
         [](auto& r) { return r.child("gameVars").children("gameVar")[2].attr("varValue"); }, "x & y"},
        {"direct children only", [&](auto& r) { return join(r.child("menu").children("item"), "id"); },
         "one"},
        {"descendants in document order", [&](auto& r) { return join(r.descendants("item"), "id"); },
         "one,two"},
        {"text and CDATA joined", [](auto& r) { return r.child("text").text(); }, "Hello <b>world</b>"},
        {"missing child answers empty",
         [](auto& r) { return r.child("nothing").child("deeper").attr("x") + r.child("nothing").name(); },
         ""},
        {"parent of a child", [](auto& r) { return r.child("menu").child("item").parent().attr("id"); },
         "root"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.read(root), c.expected) << c.what;
}

TEST(XmlReadingTest, MalformedInputGivesNullWithOffset) {
    struct Bad {
        const char* text;
        const char* offset;
    };
    // In the first input the closing name "a" sits at byte 8, where "b" was expected. Entries with
    // a bare "offset" only require that some position is reported.
    for (const Bad& b : std::vector<Bad>{{"<a><b></a>", "offset 8"},
                                         {"", "offset 0"},
                                         {"<a x=\"1></a>", "offset"},
                                         {"<!-- only a comment -->", "offset"}}) {
        std::string error;
        EXPECT_EQ(rt::XmlDocument::parse(b.text, &error), nullptr) << b.text;
        EXPECT_NE(error.find(b.offset), std::string::npos) << b.text << " -> " << error;
    }
}

TEST(XmlReadingTest, InPlaceEditsShowInLaterReadsAndOutput) {
    auto doc =
        rt::XmlDocument::parse("<scenes><scene name=\"0\"><item name=\"Banana\" x=\"1\"/></scene></scenes>");
    ASSERT_TRUE(doc);
    auto scene = doc->root().child("scene");
    // Edits go through the scene handle, while the checks below fetch the nodes afresh from the
    // root, which shows that handles refer to the document's own tree.
    scene.child("item").setAttr("x", "42");
    scene.child("item").removeAttr("name");
    auto added = scene.appendChild("item");
    added.setAttr("name", "Kite");
    added.setText("a < b");
    auto other = rt::XmlDocument::parse("<x><item name=\"Copied\"/></x>");
    scene.appendCopy(other->root().child("item"));
    other.reset();  // the copy belongs to this document now

    auto items = doc->root().child("scene").children("item");
    // Stops here on a wrong count, because the lines below index up to items[2].
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].attr("x"), "42");
    EXPECT_FALSE(items[0].hasAttr("name"));
    EXPECT_EQ(items[1].text(), "a < b");
    EXPECT_EQ(items[2].attr("name"), "Copied");
    // With the first item gone, the appended "Kite" item becomes index 0, which the check after
    // reparsing relies on.
    scene.removeChild(items[0]);
    EXPECT_EQ(scene.children("item").size(), 2u);

    // The text "a < b" survives only if the writer escapes the "<"; written raw, it would make the
    // output malformed.
    auto again = rt::XmlDocument::parse(doc->toXmlString());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->root().child("scene").children("item")[0].text(), "a < b");
}

TEST(XmlReadingTest, HandlesOutliveTheirDocumentPointer) {
    rt::XmlNode node;
    {
        auto doc = rt::XmlDocument::parse("<a><b id=\"kept\"/></a>");
        // The node is assigned to the outer variable, then doc is destroyed at the closing brace,
        // so the read below needs the handle itself to keep the tree alive.
        node = doc->root().child("b");
    }
    EXPECT_EQ(node.attr("id"), "kept");
}

}  // namespace
