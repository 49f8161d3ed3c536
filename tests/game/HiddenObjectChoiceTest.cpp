/*
 * Checks which objects of a scene a level puts into play, and how a tap on them is judged and
 * scored. Each test writes a small scene, starts a level through the fixture and reads the play
 * element's lists or taps at chosen points. The level modes draw from the same kinds of entries
 * but by different rules, so most tests are tables of scenes with the counts or points they must
 * give. Variables such as scrambleMode or challengeMode have to be set before play starts the
 * level.
 */
#include <gtest/gtest.h>

#include <set>

#include "HiddenObjectFixture.h"

namespace {

using wrenfold::hiddenObject::HiddenObjectInterface;

class ObjectChoice : public gametest::HiddenObjectFixture {};

// Entries named prefix plus index, 50 apart, with 100 between rows so that kinds on different rows
// do not overlap: many("F", "feature", 5, 1) gives F0 to F4 at y 100, x 0 to 200.
std::string many(const std::string& prefix, const std::string& type, int n, int row) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += gametest::HiddenObjectFixture::entry(prefix + std::to_string(i), 50.0 * i, 100.0 * row, type);
    return out;
}

TEST_F(ObjectChoice, EachModeChoosesItsObjectsAndListsThem) {
    // `active` counts the findable objects and `listed` the entries in the list beside the scene.
    // The default mode aims at nine: 2 always objects, 3 of the 5 features and 4 normal ones.
    // findAll takes 5 + 2 = 7 and leaves the background out.
    struct Case {
        const char* what;
        std::string scene;
        std::string item;
        size_t active;
        size_t listed;
    };
    std::vector<Case> cases = {
        {"default, normal objects only", gametest::HiddenObjectFixture::normals(12), "", 9, 9},
        {"default, always and features first",
         many("A", "always", 2, 0) + many("F", "feature", 5, 1) + many("N", "normal", 9, 2), "", 9, 9},
        {"findAll, every findable object",
         many("F", "feature", 5, 0) + many("N", "normal", 2, 1) +
             gametest::HiddenObjectFixture::entry("Bg", 0, 0, "background"),
         "mode=\"findAll\"", 7, 7},
        {"train, one object in three entries", gametest::HiddenObjectFixture::normals(5), "mode=\"train\"", 1,
         3},
        {"groupFind, one group and no entries", gametest::HiddenObjectFixture::normals(20, "group=\" G \""),
         "mode=\"groupFind\"", 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        scenes({c.scene});
        play(c.item);
        // The group draw is random, so its count is held between bounds and its `active` value in
        // the table is not used. The group is written " G " and must come out trimmed.
        if (std::string(c.item).find("groupFind") == std::string::npos) {
            EXPECT_EQ(active().size(), c.active);
        } else {
            // Roughly 60 % drawn into play, all of the one group findable, and trimmed.
            EXPECT_GT(active().size(), 5u);
            EXPECT_LT(active().size(), 20u);
            EXPECT_EQ(active().size(), ho->allItemsList.size());
            EXPECT_EQ(var("levelGroupName"), "G");
            EXPECT_GE(num("itemsLeft"), 1);
        }
        EXPECT_EQ(ho->itemFindDisplay->itemList.size(), c.listed);
        EXPECT_EQ(num("itemsLeft"), ho->itemsToFindPerLevel);
    }
}

TEST_F(ObjectChoice, AlwaysObjectsThenThreeFeaturesThenTheDraw) {
    scenes({many("A", "always", 2, 0) + many("F", "feature", 5, 1) + many("N", "normal", 9, 2)});
    play();
    // A copy of the list, so its order can be examined as it was when the level started.
    auto chosen = ho->activeItemList;
    ASSERT_EQ(chosen.size(), 9u);
    // "always" objects are taken from the end of their list, in scene order otherwise.
    EXPECT_EQ(chosen[0]->myData.attr("name"), "A1");
    EXPECT_EQ(chosen[1]->myData.attr("name"), "A0");
    for (int i = 2; i < 5; ++i) EXPECT_EQ(chosen[i]->myData.attr("type"), "feature");
    // The pools keep what was not drawn: 2 features and 5 normal objects.
    EXPECT_EQ(ho->featureItemList.size() + ho->normalItemList.size(), 7u) << "16 objects, 9 chosen";
}

TEST_F(ObjectChoice, AGhostOrADisplayEntryIsNeverFindableAndAMultiLocationObjectIsPlacedOnce) {
    std::string scene = entry("Ghost", 0, 0, "ghost") + entry("Shown", 0, 0, "display") +
                        entry("Key", 10, 10, "normal", "multiLocation=\"true\"") + entry("Cup", 100, 0) +
                        entry("Key", 200, 200, "normal") + entry("Key", 300, 300, "normal") + normals(3);
    // Key has three entries. Without scrambling it stands at its first entry, x 10; with it, one
    // of 10, 200 and 300 is drawn each time. Twelve rounds give the draw room to reach all three.
    for (bool scramble : {false, true}) {
        SCOPED_TRACE(scramble ? "scramble" : "first place");
        GameState::set("scrambleMode", scramble ? "true" : "false");
        std::set<double> places;
        for (int round = 0; round < 12; ++round) {
            scenes({scene});
            play();
            int keys = 0;
            for (auto& item : ho->currentItems) {
                EXPECT_NE(item->myData.attr("name"), "Shown");
                if (item->myData.attr("name") == "Ghost") {
                    // A ghost is placed in the scene but cannot be found, while a display entry is
                    // not placed at all.
                    EXPECT_FALSE(item->active);
                }
                if (item->myData.attr("name") == "Key") {
                    ++keys;
                    places.insert(item->x());
                }
            }
            EXPECT_EQ(keys, 1);
            EXPECT_EQ(ho->currentItems.size(), 6u) << "ghost, key, cup and three more";
            // The drawn place changes where the key stands but not its depth: it keeps the index
            // after the ghost, since the display entry between them takes none.
            EXPECT_EQ(ho->currentItems[1]->myData.attr("name"), "Key")
                << "in its first entry's stacking place";
        }
        EXPECT_EQ(places.size(), scramble ? 3u : 1u);
    }
}

// Rounding up comes before the split into minutes, so 59.95 becomes 60 and shows "1:00", not
// "0:60". A running clock with 0.01 left still shows a second.
TEST_F(ObjectChoice, ClockTextIsMinutesAndTwoDigitSecondsRoundedUp) {
    struct Case {
        double seconds;
        const char* shown;
    } cases[] = {{180, "3:00"},  {59.95, "1:00"}, {9.1, "0:10"}, {60, "1:00"},
                 {0.01, "0:01"}, {0, "0:00"},     {-4, "0:00"},  {NAN, "0:00"}};
    for (auto& c : cases) EXPECT_EQ(HiddenObjectInterface::formatTimeText(c.seconds), c.shown) << c.seconds;
}

TEST_F(ObjectChoice, ATapFindsTheNearestFindableBoxWithinThirtyScreenPixels) {
    // A at 100..140 x 100..140; B overlaps it at 120..160; S is scenery over both.
    std::string scene = entry("A", 100, 100) + entry("B", 120, 100) + entry("S", 100, 100, "background");
    // Tap points are in scene units and the distance is scaled by the zoom before it is held
    // against 30: 15 units at zoom 2 are 30 pixels and hit, 16 are 32 and miss. Diagonals use the
    // straight distance to the corner, the root of 21² + 21², about 29.7.
    struct Case {
        const char* what;
        double zoom;
        rt::Point tap;
        const char* found;  // "" for a miss
    } cases[] = {
        {"30 left of A at zoom 1", 1, {70, 120}, "A"},
        {"31 left of A at zoom 1", 1, {69, 120}, ""},
        {"15 left of A at zoom 2", 2, {85, 120}, "A"},
        {"16 left of A at zoom 2", 2, {84, 120}, ""},
        {"inside both: the later placed", 1, {130, 120}, "B"},
        {"diagonal 21+21 is about 29.7", 1, {79, 79}, "A"},
        {"diagonal 22+22 is about 31.1", 1, {78, 78}, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        scenes({scene});
        GameState::set("useZoom", "true");
        play();
        // useZoom is on while the level starts and off again before the zoom, so the level has to
        // keep what it read at its start.
        GameState::set("useZoom", "false");
        ho->zoomBy(c.zoom, {300, 410});
        ASSERT_EQ(ho->currentZoom, c.zoom);
        // Leaves free misses in hand, so a row that misses costs no time.
        ho->freeMissCount = 4;
        ho->tap(c.tap, c.tap);
        auto a = named("A"), b = named("B");
        std::string found = a->wasFound ? "A" : (b->wasFound ? "B" : "");
        EXPECT_EQ(found, c.found);
        EXPECT_FALSE(named("S")->wasFound);
    }
}

// A find is worth 50 times the round's multiplier, rounded to tens: 50 * 1.5 = 75 gives 80. Points
// in the entry replace that product, so 75 stays 75 even at 4. Challenge mode doubles either
// result: 75 gives 150, and 50 * 2 gives 200.
TEST_F(ObjectChoice, PointsPerFindFollowTheRoundAndTheEntry) {
    struct Case {
        const char* what;
        double scoreMult;
        bool challenge;
        std::string extra;
        double points;
    } cases[] = {
        {"base round", 1, false, "", 50},
        {"first bonus round", 2, false, "", 100},
        {"second bonus round", 4, false, "", 200},
        {"a multiplier of 1.5 rounds to 80", 1.5, false, "", 80},
        {"points of the entry", 4, false, "points=\"75\"", 75},
        {"points of the entry in challenge mode", 1, true, "points=\"75\"", 150},
        {"challenge mode doubles", 2, true, "", 200},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Four objects are fewer than the nine a level takes, so "Only" is certain to be in play.
        // The others start at N1, x 50, clear of its 40-pixel picture.
        scenes({entry("Only", 0, 0, "normal", c.extra) + normals(3, "", 1)});
        GameState::set("challengeMode", c.challenge ? "true" : "false");
        GameState::set("score", 0);
        play();
        // Set after play, which starts a level in its base round.
        ho->scoreMult = c.scoreMult;
        tapOn(named("Only"));
        EXPECT_EQ(num("score"), c.points);
    }
}

}  // namespace
