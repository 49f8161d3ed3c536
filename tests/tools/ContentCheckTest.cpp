/*
 * Runs the content checker on small scenes and packs held as strings and JSON, and looks for
 * expected substrings in the problems it lists. Content that passes is the base: each faulty case
 * takes a fresh copy, spoils it and looks for the message that fault must give. Scene XML that
 * cannot be parsed raises an exception instead of adding to the list. Other tests hand in picture
 * sizes, for bounds and overlapping tap boxes, or scene measures, for the search goals over the
 * level order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "ContentCheck.h"

using contenttools::ContentCheck;
using contenttools::PackManifest;
using contenttools::SceneXml;
using ::testing::HasSubstr;

namespace {

// Smallest content that passes: one scene of two findable objects, one with its piece, and a menu pack
// with one shared pair.
const char* const kScenes = R"(<scenes>
  <scene name="0">
    <item name="Background_back" source="images/scenes/0/Background_back.png" x="0" y="0" type="background"/>
    <item name="Antique Clock" source="images/scenes/0/Antique Clock.png" x="10" y="20" type="normal"/>
    <item name="Antigue Clock_back" source="images/scenes/0/Antigue Clock_back.png" x="5" y="40" type="background"/>
    <item name="Banana" source="images/scenes/0/Banana.png" x="100" y="200" type="always"/>
  </scene>
  <levelOrder><level id="0" name="0"/></levelOrder>
</scenes>)";

// Everything one check needs, held by value, so a case can spoil its copy without touching
// another's. The scenes stay XML text until check() parses them, which lets a case edit them by
// plain text replacement. The keys of modules must equal the "module" values in the inventory.
struct Content {
    std::string scenes = kScenes;
    nlohmann::json inventory;
    std::map<std::string, PackManifest> modules;
};

// Builds inventory, packs and scene text that agree with each other. Pack 0.mod has 4 entries: the
// background, 2 findable items and 1 piece. A change to kScenes therefore needs the same change in
// these counts and in the entry list below.
Content goodContent() {
    Content c;
    c.inventory = nlohmann::json::parse(R"({"minFindable": 2, "packs": [
        {"class": "AssetEmbed0", "module": "0.mod", "scene": "0", "entries": 4, "items": 2, "pieces": 1},
        {"class": "MenuEmbed", "module": "menuEmbed.mod", "entries": 2,
         "names": ["images/menu/win.jpg", "images/menu/lose.jpg"],
         "shared": [["images/menu/win.jpg", "images/menu/lose.jpg"]]}]})");
    PackManifest scene;
    // Entries follow the item order of the scene, background first and the piece right after its
    // clock. The class number is the list's size before the push, so the background gets 0 and
    // Banana gets 3; the cases below rely on these positions.
    for (const char* n : {"Background_back", "Antique Clock", "Antigue Clock_back", "Banana"})
        scene.entries.push_back({std::string("images/scenes/0/") + n + ".png", "f", "bitmap",
                                 "AssetEmbed0_Scene0_" + std::to_string(scene.entries.size())});
    c.modules["0.mod"] = scene;
    PackManifest menu;
    // The shared pair has one file and one class under two names, which is allowed only because
    // the inventory lists the two names under "shared".
    menu.entries = {{"images/menu/win.jpg", "w", "bitmap", "MenuEmbed_win"},
                    {"images/menu/lose.jpg", "w", "bitmap", "MenuEmbed_win"}};
    c.modules["menuEmbed.mod"] = menu;
    return c;
}

// Parses the scene text anew on each call, so edits made by a case take effect here. Text that
// does not parse throws out of this helper rather than returning problems. The map of sizes is
// keyed by the picture's source name and may be empty.
std::vector<std::string> check(const Content& c, const ContentCheck::Sizes& sizes = {}) {
    return ContentCheck(c.inventory).run(SceneXml::parse(c.scenes), c.modules, sizes);
}

// Changes the first occurrence only. ASSERT_NE returns from this helper, not from the calling
// test: when the text is absent the string stays as it was, the test is marked failed and the
// caller carries on.
void replace(std::string& s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
}

// One way to spoil good content, with a part of the problem text it must cause.
struct BadCase {
    const char* what;
    std::function<void(Content&)> spoil;
    const char* message;
};

}  // namespace

TEST(ContentCheck, SmallestGoodContentPasses) { EXPECT_THAT(check(goodContent()), ::testing::IsEmpty()); }

TEST(ContentCheck, EachFaultIsNamed) {
    // The piece is spelled "Antigue" while its item is "Antique", and the first case depends on
    // that one letter: correcting the source in the scene leaves it without a matching pack entry.
    const BadCase cases[] = {
        {"source spelled like its item instead of the pack's piece",
         [](Content& c) { replace(c.scenes, "0/Antigue Clock_back.png", "0/Antique Clock_back.png"); },
         "source \"images/scenes/0/Antique Clock_back.png\" names no entry"},
        {"source differing only in case",
         [](Content& c) { replace(c.scenes, "0/Banana.png", "0/banana.png"); }, "names no entry"},
        {"entry count off the inventory", [](Content& c) { c.inventory["packs"][0]["entries"] = 5; },
         "4 entries, the inventory says 5"},
        {"piece count off the inventory", [](Content& c) { c.inventory["packs"][0]["pieces"] = 2; },
         "1 background pieces, the inventory says 2"},
        {"a name twice in a pack",
         [](Content& c) { c.modules["0.mod"].entries[3].name = "images/scenes/0/Antique Clock.png"; },
         "name \"images/scenes/0/Antique Clock.png\" repeats"},
        {"a name in two packs",
         [](Content& c) { c.modules["menuEmbed.mod"].entries[0].name = "images/scenes/0/Banana.png"; },
         "is also in"},
        {"shared pair with two classes",
         [](Content& c) { c.modules["menuEmbed.mod"].entries[1].className = "MenuEmbed_lose"; },
         "must share one class"},
        {"one class behind two unrelated names",
         [](Content& c) { c.modules["0.mod"].entries[3].className = "AssetEmbed0_Scene0_1"; },
         "is already used by"},
        {"menu names out of order",
         [](Content& c) {
             // Only the names change places. Both entries have the same file and class, so nothing
             // but the order differs from the inventory's list.
             std::swap(c.modules["menuEmbed.mod"].entries[0].name,
                       c.modules["menuEmbed.mod"].entries[1].name);
         },
         "entry 0 is \"images/menu/lose.jpg\""},
        {"background not first",
         [](Content& c) { std::swap(c.modules["0.mod"].entries[0], c.modules["0.mod"].entries[1]); },
         "first entry must be"},
        {"piece not right after its item",
         [](Content& c) {
             // Cuts the piece's whole line, including the line break before it, so this text must
             // match kScenes to the space.
             replace(c.scenes, R"(
    <item name="Antigue Clock_back" source="images/scenes/0/Antigue Clock_back.png" x="5" y="40" type="background"/>)",
                     "");
             // Puts the piece back as the last item. The scene then runs background, clock,
             // Banana, piece against the pack's background, clock, piece, Banana, so the first
             // mismatch is at index 2.
             replace(
                 c.scenes, "</scene>",
                 R"(<item name="Antigue Clock_back" source="images/scenes/0/Antigue Clock_back.png" x="5" y="40" type="background"/></scene>)");
         },
         "item 2 shows \"images/scenes/0/Banana.png\" where its pack has \"images/scenes/0/Antigue "
         "Clock_back.png\""},
        {"piece that would be findable",
         [](Content& c) { replace(c.scenes, "y=\"40\" type=\"background\"", "y=\"40\" type=\"normal\""); },
         "a piece must have type background"},
        {"background moved off the origin",
         [](Content& c) { replace(c.scenes, "x=\"0\" y=\"0\"", "x=\"0\" y=\"3\""); }, "must open with"},
        {"too few findable objects", [](Content& c) { c.inventory["minFindable"] = 3; },
         "2 findable objects"},
        {"module not produced", [](Content& c) { c.modules.erase("menuEmbed.mod"); }, "was not produced"},
        {"level naming no scene", [](Content& c) { replace(c.scenes, "name=\"0\"/>", "name=\"7\"/>"); },
         "names no scene \"7\""},
    };
    for (const BadCase& bad : cases) {
        SCOPED_TRACE(bad.what);
        Content c = goodContent();
        bad.spoil(c);
        // One fault may cause several problems, so the expected message need only be among them.
        // An empty list ends the whole test at the assertion, and later cases do not run.
        const auto problems = check(c);
        ASSERT_FALSE(problems.empty());
        EXPECT_THAT(problems, ::testing::Contains(HasSubstr(bad.message)));
    }
}

TEST(ContentCheck, BrokenSceneXmlIsReportedNotCrashed) {
    // The first text leaves its elements open; the second is well formed but has a different root
    // element. Both must throw.
    EXPECT_THROW(SceneXml::parse("<scenes><scene name=\"0\">"), std::runtime_error);
    EXPECT_THROW(SceneXml::parse("<brcGame/>"), std::runtime_error);
}

TEST(ContentCheck, PicturesMustLieInsideTheScene) {
    const Content c = goodContent();
    // Banana stands at (100, 200): 500 x 620 fits exactly, one pixel more does not, either way.
    EXPECT_THAT(check(c, {{"images/scenes/0/Banana.png", {500, 620}}}), ::testing::IsEmpty());
    // 100 + 501 = 601 passes the right edge at 600, while 200 + 620 = 820 still fits. The next
    // check goes over the bottom edge alone, with 200 + 621 = 821.
    EXPECT_THAT(check(c, {{"images/scenes/0/Banana.png", {501, 620}}}),
                ::testing::Contains(HasSubstr("\"Banana\" reaches outside the 600x820 scene")));
    EXPECT_THAT(check(c, {{"images/scenes/0/Banana.png", {10, 621}}}),
                ::testing::Contains(HasSubstr("reaches outside")));
}

TEST(ContentCheck, FindableBoxesThatOverlapShareTapsAndAreRefused) {
    const Content c = goodContent();
    // Banana stands at (100, 200), the clock at (10, 20); the piece at (5, 40) is scenery.
    struct Case {
        const char* what;
        std::pair<int, int> clock;
        bool refused;
    };
    // The clock's right edge is 10 + width and its bottom edge 20 + height. 90 x 180 ends at (100,
    // 200) and touches Banana's corner only; 91 x 180 passes it sideways but still ends at y 200;
    // 91 x 181 shares exactly one pixel. Edges that merely touch are no overlap.
    const Case cases[] = {
        {"the clock ends where the banana starts", {90, 180}, false},
        {"a pixel wider, still clear above it", {91, 180}, false},
        {"a pixel wider and taller: they share one", {91, 181}, true},
        {"far into it", {200, 300}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The piece covers x 5 to 205 and y 40 to 340, across both objects in every case. The
        // accepted cases thus also show that scenery takes no part in the overlap rule.
        const auto problems = check(c, {{"images/scenes/0/Antique Clock.png", k.clock},
                                        {"images/scenes/0/Banana.png", {30, 30}},
                                        {"images/scenes/0/Antigue Clock_back.png", {200, 300}}});
        // The message names Banana, the later of the two in the scene, as the one a tap finds.
        if (k.refused)
            EXPECT_THAT(
                problems,
                ::testing::Contains(HasSubstr(
                    "boxes of \"Antique Clock\" and \"Banana\" overlap, where a tap finds only \"Banana\"")));
        else
            EXPECT_THAT(problems, ::testing::IsEmpty());
    }
}

namespace {

// Three levels of one findable object each, with measures that meet the goals.
const char* const kThreeLevels = R"(<scenes>
  <scene name="a"><item name="Background_back" source="x" x="0" y="0" type="background"/>
    <item name="Cup" source="c" x="0" y="0" type="normal"/><item name="Mist" source="m" x="0" y="0" type="ghost"/></scene>
  <scene name="b"><item name="Background_back" source="x" x="0" y="0" type="background"/>
    <item name="Cup" source="c" x="0" y="0" type="feature"/><item name="Jug" source="j" x="0" y="0" type="always"/></scene>
  <scene name="c"><item name="Background_back" source="x" x="0" y="0" type="background"/>
    <item name="Cup" source="c" x="0" y="0" type="normal"/></scene>
  <levelOrder><level id="0" name="a"/><level id="1" name="b"/><level id="2" name="c"/></levelOrder>
</scenes>)";

// The values sit on the limits the test sets: Cup in "a" has exactly 3 things near it and 0.6 of
// it visible. The medians are 3, then 5 (between 4 and 6), then 8, so they rise over the level
// order.
std::map<std::string, contenttools::SceneMeasure> goodMeasures() {
    return {{"a", {.scene = "a", .level = 0, .objects = {{"Cup", 3, 0.6}}}},
            {"b", {.scene = "b", .level = 1, .objects = {{"Cup", 4, 0.9}, {"Jug", 6, 1.0}}}},
            {"c", {.scene = "c", .level = 2, .objects = {{"Cup", 8, 0.75}}}}};
}

}  // namespace

TEST(ContentCheck, SearchGoalsHoldForEveryLevel) {
    // The search goals are all this inventory holds, since checkMeasures is given its scenes and
    // measures directly.
    const ContentCheck check(
        nlohmann::json::parse(R"({"search": {"leastVisible": 0.6, "leastMedianNear": 3}})"));
    const SceneXml xml = SceneXml::parse(kThreeLevels);
    EXPECT_THAT(check.checkMeasures(xml, goodMeasures()), ::testing::IsEmpty());
    struct Case {
        const char* what;
        std::function<void(std::map<std::string, contenttools::SceneMeasure>&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"a level without its measure", [](auto& m) { m.erase("b"); }, "scene \"b\" has no measure"},
        {"a measure from before an object was added", [](auto& m) { m["b"].objects.pop_back(); },
         "its measure does not name its findable objects"},
        {"scenery measured as if findable",
         [](auto& m) {
             // Mist has type ghost, so it is not findable and must not be measured. The list of
             // measured objects has to match the findable ones in both directions: one too few
             // fails in the case above, one too many here.
             m["a"].objects.push_back({"Mist", 3, 1});
         },
         "does not name its findable objects"},
        {"an object hidden beyond the goal", [](auto& m) { m["c"].objects[0].visible = 0.59; },
         "object \"Cup\": only 59% of it shows"},
        {"an object alone in its neighbourhood", [](auto& m) { m["a"].objects[0].near = 2; },
         "median of 2.0 clutter things within 60 px, fewer than 3.0"},
        {"clutter that thins out towards the end", [](auto& m) { m["c"].objects[0].near = 5; },
         "does not rise over the level order (median 3.0, 5.0, 5.0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Fresh measures for each case, as the spoiling functions edit the map in place. Lowering
        // "c" to 5, for example, gives medians 3, 5, 5, and a level end without a rise is refused.
        auto measures = goodMeasures();
        k.spoil(measures);
        EXPECT_THAT(check.checkMeasures(xml, measures), ::testing::Contains(HasSubstr(k.message)));
    }
}
