/*
 * Checks that layout places a scene's objects legibly and that moving items edits the scene text
 * in place. Both tests start from the same small two-scene text. The first hands it, parsed, to
 * the placer together with a recipe, then renders the emoji at the sizes and angles the placer
 * wrote back into that recipe, so the boxes compared are those of real pictures. The second
 * compares whole strings, so a change to spacing, attribute order or the other scene would fail
 * it.
 */
#include <gtest/gtest.h>

#include "EmojiRenderer.h"
#include "SceneLayout.h"

using contenttools::SceneLayout;
using contenttools::SceneXml;

namespace {

// Two scenes of the same six objects, first and last in the level order.
std::string twoScenes() {
    std::string xml = "<scenes>\n";
    for (const char* scene : {"0", "1"}) {
        xml += std::string("  <scene name=\"") + scene + "\">\n";
        xml += std::string(
            "    <item name=\"Background_back\" source=\"b\" x=\"0\" y=\"0\" type=\"background\"/>\n");
        for (const char* n : {"Apple", "Pear", "Cat", "Owl", "Fox", "Ghost"})
            xml += std::string("    <item name=\"") + n + "\" source=\"s\" x=\"1\" y=\"1\" type=\"" +
                   (std::string(n) == "Ghost" ? "ghost" : "normal") + "\"/>\n";
        xml += "    <item name=\"Owl_back\" source=\"p\" x=\"1\" y=\"1\" type=\"background\"/>\n";
        xml += "  </scene>\n";
    }
    return xml +
           "  <levelOrder><level id=\"0\" name=\"0\"/><level id=\"1\" name=\"1\"/></levelOrder>\n</scenes>\n";
}

// The recipes for the two scenes differ just in pack and scene name. Style, seed and glyphs are
// the same, so a difference in object size between them comes from the scene's place in the level
// order.
nlohmann::ordered_json recipe(const char* scene) {
    nlohmann::ordered_json r = {{"pack", std::string("AssetEmbed") + scene},
                                {"scene", scene},
                                {"background", {{"style", "room"}, {"seed", 5}}}};
    // The key does not exist yet: indexing creates a null, and the first push_back turns it into
    // an array.
    r["entries"].push_back({{"name", "Background_back"}, {"kind", "background"}});
    const char* glyphs[][2] = {{"Apple", "🍎"},  {"Pear", "🍐"},   {"Cat", "🐈"},
                               {"Owl", "🦉"}, {"Fox", "🦊"}, {"Ghost", "👻"}};
    for (const auto& g : glyphs) {
        r["entries"].push_back({{"name", g[0]}, {"kind", "object"}, {"emoji", g[1]}});
        if (std::string(g[0]) == "Owl")
            r["entries"].push_back(
                {{"name", "Owl_back"}, {"kind", "piece"}, {"shape", "bush"}, {"width", 70}, {"height", 24}});
    }
    return r;
}

}  // namespace

TEST(SceneLayout, LaterLevelsGetSmallerObjectsWhoseBoxesNeverShareATap) {
    const SceneXml xml = SceneXml::parse(twoScenes());
    double meanSize[2] = {0, 0};
    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE(level);
        nlohmann::ordered_json r = recipe(level ? "1" : "0");
        // The recipe is passed to be changed: the size and angle read from its entries below are
        // not in recipe(), so place must run before the loop.
        const auto places = SceneLayout::place(r, xml);
        struct Box {
            int x, y, w, h;
        };
        std::map<std::string, Box> boxes;
        for (const auto& e : r["entries"]) {
            if (e["kind"] != "object") continue;
            const auto picture = contenttools::EmojiRenderer().render(
                e["emoji"].get<std::string>(), e["size"].get<double>(), e["angle"].get<double>());
            const auto [x, y] = places.at(e["name"].get<std::string>());
            boxes[e["name"]] = {x, y, picture.width(), picture.height()};
            // Six is the number of object entries, Ghost among them; the background and the piece
            // were skipped above.
            meanSize[level] += e["size"].get<double>() / 6;
            EXPECT_GE(x, 0);
            EXPECT_GE(y, 0);
            EXPECT_LE(x + picture.width(), 600);
            EXPECT_LE(y + picture.height(), 820);
        }
        for (const auto& [a, ba] : boxes)
            for (const auto& [b, bb] : boxes)
                if (a < b && a != "Ghost" && b != "Ghost") {
                    // The comparisons are strict, so boxes that merely touch pass: one from x 10
                    // with width 20 and another from x 30 share no column. Ghost is exempt from
                    // the rule, and a < b takes a pair once and never a box with itself.
                    EXPECT_FALSE(ba.x < bb.x + bb.w && bb.x < ba.x + ba.w && ba.y < bb.y + bb.h &&
                                 bb.y < ba.y + ba.h)
                        << a << " and " << b;
                }
        // The piece goes under the lower part of its own object.
        const auto [px, py] = places.at("Owl_back");
        const Box owl = boxes["Owl"];
        EXPECT_GT(py, owl.y + owl.h / 2);
        EXPECT_LT(py, owl.y + owl.h);
        // The piece is 70 wide, so px + 35 is its middle; it may be off the owl's middle by at
        // most one pixel.
        EXPECT_LT(std::abs(px + 35 - (owl.x + owl.w / 2)), 2);
    }
    EXPECT_LT(meanSize[1], meanSize[0] * 0.85);
}

TEST(SceneLayout, MovingItemsTouchesOnlyTheirScenesPositions) {
    const std::string before = twoScenes();
    const std::string after = SceneLayout::moveItems(before, "1", {{"Cat", {12, 345}}, {"Owl_back", {7, 8}}});
    // Scene 0 keeps its Cat where it was; scene 1's Cat and piece move; nothing else changes.
    std::string expected = before;
    // Searching from here skips scene 0, whose Cat line is identical. The offset stays good after
    // the first replacement, which lengthens the text by three characters but lies behind it.
    const auto scene1 = expected.find("<scene name=\"1\">");
    const std::string oldCat = "<item name=\"Cat\" source=\"s\" x=\"1\" y=\"1\"";
    const std::string oldPiece = "<item name=\"Owl_back\" source=\"p\" x=\"1\" y=\"1\"";
    expected.replace(expected.find(oldCat, scene1), oldCat.size(),
                     "<item name=\"Cat\" source=\"s\" x=\"12\" y=\"345\"");
    expected.replace(expected.find(oldPiece, scene1), oldPiece.size(),
                     "<item name=\"Owl_back\" source=\"p\" x=\"7\" y=\"8\"");
    EXPECT_EQ(after, expected);
}
