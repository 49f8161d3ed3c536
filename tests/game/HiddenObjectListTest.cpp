/*
 * Drives whole scenes to check how the find list places, styles, marks and dims its entries, and
 * how popup texts move and leave the stage. Tests describe a scene with scenes(), start it with
 * play(), then read the list two ways: itemList gives the entries in choice order, while the
 * children of listSprite give what stands on the layer. Time passes only where a test calls
 * runtime_->advance(), in milliseconds. GameState outlives a single play(), so tests that change a
 * setting set it again themselves afterwards.
 */
#include <gtest/gtest.h>

#include <set>

#include "HiddenObjectFixture.h"
#include "rt/display/Bitmap.h"
#include "rt/text/TextField.h"

namespace {

using wrenfold::hiddenObject::HiddenObjectDisplayItem;
using wrenfold::hiddenObject::HiddenObjectFindTheseDisplay;
using wrenfold::hiddenObject::SceneTextEffect;

// Reads the list back from its layer and lays it out again from other list XML without starting a
// new scene.
class FindTheseList : public gametest::HiddenObjectFixture {
protected:
    // The list's entries in the order they stand on its layer.
    std::vector<std::shared_ptr<HiddenObjectDisplayItem>> shownEntries() {
        std::vector<std::shared_ptr<HiddenObjectDisplayItem>> out;
        // The cast yields null for children of other types, so only real entries are counted.
        for (auto& child : ho->itemFindDisplay->listSprite->children())
            if (auto e = std::dynamic_pointer_cast<HiddenObjectDisplayItem>(child)) out.push_back(e);
        return out;
    }
    // Swaps the list's XML for a bare item element with these attributes and renders again; the
    // entries stay as they are. It must return void because ASSERT_TRUE leaves through a plain
    // return.
    void layOut(const std::string& attrs, HiddenObjectFindTheseDisplay::Options options = {}) {
        listDoc = rt::XmlDocument::parse("<item " + attrs + "/>");
        ASSERT_TRUE(listDoc);
        ho->itemFindDisplay->myData = listDoc->root();
        ho->itemFindDisplay->renderDisplay(options);
    }
};

// Cell size is the list size divided by the counts: 600 by 300 in 3 by 3 gives cells of 200 by
// 100, and in 3 by 2 cells of 200 by 150. A single column still takes a third of the width, so its
// entry starts at (600 - 200) / 2 = 200.
TEST_F(FindTheseList, GridCellsFollowTheCountsAndNarrowRowsAreCentred) {
    scenes({normals(12)});
    play();
    struct Case {
        const char* what;
        std::string attrs;
        HiddenObjectFindTheseDisplay::Options options;
        size_t entries;
        double cellX1;  // x of the second entry
        double y4;      // y of the fourth entry (or of the last when fewer)
    } cases[] = {
        {"nine in 3 by 3 of 600 by 300",
         "layoutStyle=\"grid\" width=\"600\" height=\"300\"",
         {},
         9,
         200,
         100},
        {"one bonus object in one column",
         "layoutStyle=\"grid\" width=\"600\" height=\"300\"",
         {1, 1},
         1,
         200,
         0},
        {"four in 3 by 2", "layoutStyle=\"grid\" width=\"600\" height=\"300\"", {3, 2}, 4, 200, 150},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This copy keeps the entries, and through them their myData, after clearItems() has
        // emptied the list. The first case takes nine of them, so play() must have chosen at least
        // that many.
        auto entries = ho->itemFindDisplay->itemList;
        ho->itemFindDisplay->clearItems();
        for (size_t i = 0; i < c.entries; ++i) ho->itemFindDisplay->addItem(entries[i]->myData);
        layOut(c.attrs, c.options);
        auto shown = shownEntries();
        ASSERT_EQ(shown.size(), c.entries);
        // With one entry there is no second or fourth to look at, so this case checks only the
        // centring.
        if (c.entries == 1) {
            EXPECT_DOUBLE_EQ(shown[0]->x(), c.cellX1) << "a third of the width, centred";
        } else {
            EXPECT_DOUBLE_EQ(shown[1]->x(), c.cellX1);
            EXPECT_DOUBLE_EQ(shown[3]->y(), c.y4);
            // In the 3 by 2 case the fourth entry is alone in its row and still stands at the left
            // edge; a part-filled row is not centred.
            EXPECT_DOUBLE_EQ(shown[3]->x(), 0) << "the fourth entry starts the second row";
        }
        // Puts the full list back, since the next case draws from it: after the one-entry case
        // only one would be left for the case that needs four.
        ho->itemFindDisplay->clearItems();
        for (auto& e : entries) ho->itemFindDisplay->addItem(e->myData);
    }
}

TEST_F(FindTheseList, AGridWithMoreEntriesThanCellsShowsEveryEntry) {
    scenes({normals(14)});
    // Has to be set before play(), which fills the list: 14 entries then meet a grid asked to have
    // only 3 by 3 = 9 cells.
    GameState::set("itemsToFindPerLevel", 14);
    play("", "layoutStyle=\"grid\" hCount=\"3\" vCount=\"3\"");
    GameState::set("itemsToFindPerLevel", 9);
    auto shown = shownEntries();
    ASSERT_EQ(shown.size(), 14u);
    for (auto& e : shown) EXPECT_LT(e->y(), 184) << "inside the list";
    std::set<std::pair<double, double>> places;
    // The set drops equal positions, so it reaches 14 only if every entry has its own.
    for (auto& e : shown) places.insert({e->x(), e->y()});
    EXPECT_EQ(places.size(), 14u) << "no two entries share a cell";
}

TEST_F(FindTheseList, TheDefaultLayoutSortsWidestFirstAndPutsUnmeasuredEntriesAfterInListOrder) {
    auto named = [](const std::string& name, const std::string& source, double x) {
        return "<item name=\"" + name + "\" source=\"" + source + "\" x=\"" + std::to_string(x) +
               "\" y=\"0\" type=\"normal\"/>";
    };
    // Entries without a registered picture show their names and so have a width; the others none.
    scenes({named("Pic one", "p/a", 0) + named("Tiny", "missing/t", 50) + named("Pic two", "p/b", 100) +
            named("A much longer name", "missing/l", 150) + named("Pic three", "p/c", 200)});
    play("", "itemStyle=\"picture\"");
    auto byY = shownEntries();
    ASSERT_EQ(byY.size(), 5u);
    // Sorted by height because the order on the layer need not be the order from top to bottom.
    std::sort(byY.begin(), byY.end(), [](auto& a, auto& b) { return a->y() < b->y(); });
    std::vector<std::string> order;
    for (auto& e : byY) order.push_back(e->correctWord);
    // Listed in choice order; the measured two lead, widest first, the rest keep that order.
    std::vector<std::string> pictures;
    // Entries whose picture is missing have given up the "picture" style, so this finds the three
    // unmeasured ones. Their order is read from the list because it is the choice order, which may
    // differ from the order in the scene XML.
    for (auto& e : ho->itemFindDisplay->itemList)
        if (e->itemStyle == "picture") pictures.push_back(e->correctWord);
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(order, (std::vector<std::string>{"A much longer name", "Tiny", pictures[0], pictures[1],
                                               pictures[2]}));
    // Five entries share the height of 184 evenly, so their tops are 36.8 apart: 0, 36.8, 73.6 and
    // so on.
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(byY[i]->y(), i * 184.0 / 5);
}

// Train mode lists a single object three times, once in each look, so one tap must mark all three
// entries.
TEST_F(FindTheseList, TrainStyleShowsPictureSilhouetteAndNameAndMarksAllThree) {
    scenes({normals(4)});
    play("mode=\"train\"", "itemStyle=\"train\" layoutStyle=\"grid\"");
    // A copy, because the tap moves on to the next step and refills itemList; the marked entries
    // are checked through it.
    auto entries = ho->itemFindDisplay->itemList;
    ASSERT_EQ(entries.size(), 3u);
    std::vector<std::string> styles;
    for (auto& e : entries) styles.push_back(e->itemStyle);
    EXPECT_EQ(styles, (std::vector<std::string>{"picture", "shape", "text"}));
    EXPECT_EQ(entries[1]->myBitmap->colorTransform().redMultiplier, 0) << "the silhouette is black";
    tapOn(active().front());
    for (auto& e : entries) EXPECT_TRUE(e->markedFound);
    EXPECT_DOUBLE_EQ(entries[0]->myBitmap->alpha(), 0.2);
    EXPECT_TRUE(entries[0]->checkBitmap->visible());
    // The next step's list starts its styles again from the picture.
    ASSERT_EQ(ho->itemFindDisplay->itemList.size(), 3u);
    EXPECT_EQ(ho->itemFindDisplay->itemList[0]->itemStyle, "picture");
}

TEST_F(FindTheseList, EachStyleShowsItsEntryAndMarksItFound) {
    struct Case {
        const char* style;
        bool picture;     // a picture is shown
        bool black;       // as a silhouette
        // NAN doubles as the flag for "no text" and has to be tested with std::isnan, as NAN never
        // equals itself.
        double textSize;  // NAN: no text laid out
    } cases[] = {
        {"text", false, false, 19},
        {"textRandom", false, false, 12},
        {"picture", true, false, NAN},
        {"shape", true, true, NAN},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.style);
        scenes({normals(9)});
        play("", std::string("layoutStyle=\"grid\" fontSize=\"19\" itemStyle=\"") + c.style + "\"");
        auto entry = ho->itemFindDisplay->itemList.front();
        EXPECT_EQ(entry->itemStyle, c.style);
        EXPECT_EQ(static_cast<bool>(entry->myBitmap), c.picture);
        if (c.picture) {
            EXPECT_EQ(entry->myBitmap->colorTransform().redMultiplier == 0, c.black);
            ASSERT_TRUE(entry->myBitmap->bitmapData());
            // A list 420 wide in three columns has cells of 420 / 3 = 140.
            EXPECT_EQ(entry->myBitmap->bitmapData()->width(), 140) << "fitted to the cell";
        }
        if (!std::isnan(c.textSize)) {
            EXPECT_EQ(entry->myTextFormat.size.value_or(0), c.textSize);
            EXPECT_FALSE(std::isnan(entry->myTextWidth));
        } else {
            EXPECT_TRUE(std::isnan(entry->myTextWidth));
        }
        // The first active object need not be the first in the list, so the loop below looks up
        // its entry by the shared myData.
        tapOn(ho->activeItemList.front());
        for (auto& e : ho->itemFindDisplay->itemList)
            if (e->myData == ho->activeItemList.front()->myData) entry = e;
        EXPECT_TRUE(entry->markedFound);
        // Only the plain text style is struck through on its overlay. The others, textRandom
        // included, fade to 0.2 and show a check mark.
        if (std::string(c.style) == "text") {
            EXPECT_FALSE(entry->checkBitmap);
            EXPECT_FALSE(entry->overlay->graphics().empty()) << "struck through";
        } else {
            ASSERT_TRUE(entry->checkBitmap);
            EXPECT_TRUE(entry->checkBitmap->visible());
            double faded = c.picture ? entry->myBitmap->alpha() : entry->textField->alpha();
            EXPECT_DOUBLE_EQ(faded, 0.2);
        }
    }
    // "random" takes one of the three other looks for each entry.
    scenes({normals(9)});
    play("", "layoutStyle=\"grid\" itemStyle=\"random\"");
    std::set<std::string> seen;
    for (auto& e : ho->itemFindDisplay->itemList) seen.insert(e->itemStyle);
    for (auto& style : seen)
        EXPECT_TRUE(style == "picture" || style == "shape" || style == "textRandom") << style;
    // Which looks come up is not fixed here, so the test asks only for more than one.
    EXPECT_GE(seen.size(), 2u);
}

// The strike line is 1 high for right-aligned text and 2 for the other alignments.
TEST_F(FindTheseList, TextEntriesAreStruckByAlignmentAndChallengeModeHidesTheFirstLetter) {
    struct Case {
        const char* align;
        double lineHeight;
    } cases[] = {{"right", 1}, {"center", 2}, {"left", 2}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.align);
        GameState::set("challengeMode", "true");
        scenes({entry("Teapot", 300, 300) + normals(3)});
        play("", std::string("layoutStyle=\"grid\" align=\"") + c.align + "\"");
        auto teapot = ho->itemFindDisplay->itemList[0];
        // Found by correctWord, which keeps the full name while the text field shows the one with
        // its first letter hidden.
        for (auto& e : ho->itemFindDisplay->itemList)
            if (e->correctWord == "Teapot") teapot = e;
        EXPECT_EQ(teapot->textField->text(), "_eapot");
        tapOn(named("Teapot"));
        // Finding the object reveals the whole word again, so the line strikes the full name.
        EXPECT_EQ(teapot->textField->text(), "Teapot");
        auto line = teapot->overlay->graphics().bounds();
        EXPECT_DOUBLE_EQ(line.height, c.lineHeight);
        EXPECT_GT(line.width, 10);
    }
    GameState::set("challengeMode", "false");
}

TEST_F(FindTheseList, TapToContinueDimsTheEntriesUntilTheNextLayout) {
    scenes({normals(10)});
    play("", "layoutStyle=\"grid\" margin=\"10\"");
    ho->itemFindDisplay->showContinue();
    ASSERT_TRUE(ho->itemFindDisplay->continuebox);
    // Held here so that the box can still be checked after the new layout has taken it off its
    // parent.
    auto box = ho->itemFindDisplay->continuebox;
    EXPECT_EQ(box->text, "Tap to continue");
    EXPECT_DOUBLE_EQ(ho->itemFindDisplay->listSprite->alpha(), 0.3);
    // 60 s is well inside the 100 s the box stays, so its later removal comes from the layout and
    // not from its own timeout.
    runtime_->advance(60000);
    EXPECT_TRUE(box->parent()) << "it stays for 100 s";
    layOut("layoutStyle=\"grid\" width=\"420\" height=\"184\"");
    EXPECT_DOUBLE_EQ(ho->itemFindDisplay->listSprite->alpha(), 1);
    EXPECT_FALSE(box->parent());
    EXPECT_DOUBLE_EQ(ho->itemFindDisplay->margin, 10) << "a list XML without margin keeps the last one";
}

// The list spans x 10 to 430 and is centred on 220, while the play area is 600 wide and centred on
// 300, so the two centres can be told apart. The box goes above a list at y 830 and below one at y
// 0.
TEST_F(FindTheseList, TapToContinueStandsClearOfTheEntriesCentredOnThePlayArea) {
    scenes({normals(10)});
    const struct {
        const char* what;
        double listY;
        bool above;
    } cases[] = {{"a list under the scene", 830, true}, {"a list at the top of the play area", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ho->itemFindDisplay->setX(10);
        ho->itemFindDisplay->setY(c.listY);
        play("width=\"600\" height=\"820\"", "layoutStyle=\"grid\" hCount=\"3\" vCount=\"3\"");
        ho->itemFindDisplay->showContinue();
        runtime_->advance(40);
        auto box = ho->itemFindDisplay->continuebox;
        ASSERT_TRUE(box && box->parent());
        auto text = box->getBounds(stage.get());
        // Guards the next check: an empty rectangle intersects nothing and would pass it without
        // any text being shown.
        ASSERT_GT(text.width, 100);
        rt::Rectangle list{10, c.listY, 420, 184};
        EXPECT_FALSE(text.intersects(list)) << text.x << "," << text.y << " " << text.width << "x" << text.height;
        // Compared with the flag so that both cases are tested: the text must end above the list
        // in the first and must not in the second.
        EXPECT_EQ(text.y + text.height <= c.listY, c.above);
        EXPECT_NEAR(text.x + text.width / 2, 300, 1) << "centred on the play area, not on the list";
        EXPECT_GE(text.y, 0);
    }
}

class PopupText : public gametest::HiddenObjectFixture {};

TEST_F(PopupText, APopupFadesAndFloatsThenLeavesItsLayerAndDrawsItsTextOnce) {
    auto layer = std::make_shared<rt::Sprite>();
    stage->addChild(layer);
    // The second round shows the same text again, so the cache count after the loop tells whether
    // it was drawn anew.
    for (int i = 0; i < 2; ++i) {
        auto pop = SceneTextEffect::create("+50", SceneTextEffect::FADE + SceneTextEffect::FLOAT, 100, 200);
        layer->addChild(pop);
        pop->run();
        // FADE and FLOAT are added together as flags, and each starts one tween.
        EXPECT_EQ(pop->runningTweens(), 2);
        runtime_->advance(1500);
        EXPECT_LT(pop->y(), 200);
        EXPECT_LT(pop->alpha(), 1);
        // After 3100 ms in all, both tweens are over and the popup has removed itself.
        runtime_->advance(1600);
        EXPECT_FALSE(pop->parent());
    }
    EXPECT_EQ(SceneTextEffect::cachedTexts(), 1u);

    // With this setting on, FLOAT is ignored even though it is asked for, so y stays at 50.
    GameState::set("simpleTextOverlays", "true");
    auto simple = SceneTextEffect::create("-5 sec", SceneTextEffect::FADE + SceneTextEffect::FLOAT, 0, 50);
    layer->addChild(simple);
    simple->run();
    runtime_->advance(2000);
    EXPECT_DOUBLE_EQ(simple->y(), 50) << "only fades";
    GameState::set("simpleTextOverlays", "false");

    // Created without effects, a popup has nothing that ends it and stays until dispose() takes it
    // off the layer.
    auto still = SceneTextEffect::create("stays");
    layer->addChild(still);
    still->run();
    runtime_->advance(10000);
    EXPECT_TRUE(still->parent());
    still->dispose();
    EXPECT_FALSE(still->parent());

    auto empty = SceneTextEffect::create("", SceneTextEffect::FADE);
    layer->addChild(empty);
    empty->run();
    EXPECT_EQ(empty->runningTweens(), 0);
}

}  // namespace
