// What each transition shows at chosen moments, checked on the drawn frame.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "TransitionFixture.h"
#include "rt/input/MouseEvent.h"
#include "runtime/PixelAssert.h"
#include "transitions/FlipPlane3dTransition.h"
#include "transitions/Page.h"
#include "transitions/PageTurnHTransition.h"
#include "transitions/PageV.h"
#include "transitions/RippleTransition.h"

namespace {

using gametest::Quarters;
using gametest::TransitionFixture;
using rttest::near;
using wrenfold::transitions::Page;
using wrenfold::transitions::PageTurnHTransition;

// The sample points lie 40 px from the vertical middle line and 25 px from the horizontal one on a
// 120 by 80 frame, so smoothing at a seam or a slight perspective shift does not reach them. The
// tolerance is per comparison and can be widened for turned pages.
class TransitionFrames : public TransitionFixture {
protected:
    /// The four quarters of the frame, sampled well inside each.
    void expectQuarters(const Quarters& q, const std::string& when, int tolerance = 8) {
        // One render serves all four reads. The reference is to the fixture's single frame, which
        // the next drawn() or pixel() overwrites.
        const auto& f = drawn();
        EXPECT_TRUE(near(f.getPixel32(20, 15), q.topLeft, tolerance)) << when << ", top left";
        EXPECT_TRUE(near(f.getPixel32(100, 15), q.topRight, tolerance)) << when << ", top right";
        EXPECT_TRUE(near(f.getPixel32(20, 65), q.bottomLeft, tolerance)) << when << ", bottom left";
        EXPECT_TRUE(near(f.getPixel32(100, 65), q.bottomRight, tolerance)) << when << ", bottom right";
    }
};

TEST_F(TransitionFrames, CrossFadeBlendsTheOldScreenOutOverTheNew) {
    start("crossFade");
    runTo(1);
    expectQuarters(kOld, "first frame");
    runTo(500);  // eased 0.5: half of each
    // Red 0xFF0000 at half strength over green 0x00FF00 leaves about 0x7F in both channels.
    EXPECT_TRUE(near(pixel(20, 15), 0xFF7F7F00, 3));
    runTo(1000);
    expectQuarters(kNew, "last frame");
}

// The eased progress is split in two: the old screen fades over the first half and the new one
// appears over the second. At 0.0625 the old one keeps 1 - 2 × 0.0625 = 0.875, and 255 × 0.875 is
// 223, or 0xDF. At 0.9375 the new one has 2 × 0.9375 - 1, again 0.875.
TEST_F(TransitionFrames, FadeThroughBlackIsBlackHalfway) {
    start("fadeToBlack");
    runTo(250);  // eased 0.0625: the old screen at 0.875
    EXPECT_TRUE(near(pixel(20, 15), 0xFFDF0000, 3));
    runTo(500);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {20, 15}, {100, 15}, {20, 65}, {119, 79}})
        EXPECT_EQ(pixel(x, y), 0xFF000000u) << x << "," << y;
    runTo(750);  // eased 0.9375: the new screen at 0.875
    EXPECT_TRUE(near(pixel(20, 65), 0xFFDFDFDF, 3));
    runTo(1000);
    expectQuarters(kNew, "last frame");
}

// The seam is the two middle columns, 59 and 60. They are compared exactly, so neither half may
// bleed into them by even a blended edge.
TEST_F(TransitionFrames, SplitSlideKeepsABlackSeamToTheLastFrame) {
    start("slideLeftSplit");
    for (double ms : {1.0, 600.0, 1000.0, 1400.0, 2000.0}) {
        runTo(ms);
        const auto& f = drawn();
        for (int y : {0, 40, 79}) {
            EXPECT_EQ(f.getPixel32(kWidth / 2 - 1, y), 0xFF000000u) << ms << " ms, row " << y;
            EXPECT_EQ(f.getPixel32(kWidth / 2, y), 0xFF000000u) << ms << " ms, row " << y;
        }
    }
    // At the end each half shows the new screen's own half.
    expectQuarters(kNew, "last frame");
}

TEST_F(TransitionFrames, SplitSlideMovesBothHalvesLeftTogether) {
    start("slideLeftSplit");
    runTo(1);
    expectQuarters(kOld, "first frame");
    // In the left half the old picture now ends near column 30, so column 10 is old and column 40
    // new; the right half repeats this with columns 70 and 100.
    runTo(1000);  // eased 0.5: the window has moved 29 px; old content ends 29 px left of each half's end
    const auto& f = drawn();
    EXPECT_TRUE(near(f.getPixel32(10, 15), kOld.topLeft, 0));
    EXPECT_TRUE(near(f.getPixel32(40, 15), kNew.topLeft, 0));
    EXPECT_TRUE(near(f.getPixel32(70, 15), kOld.topRight, 0));
    EXPECT_TRUE(near(f.getPixel32(100, 15), kNew.topRight, 0))
        << "the new right half comes in from its own start";
}

TEST_F(TransitionFrames, SplitSlideLaysTranslucentScreensOnBlack) {
    // A white stage shows through anything the slide leaves translucent.
    stage->setColor(0xFFFFFF);
    before = picture({0x80FF0000, kOld.topRight, kOld.bottomLeft, kOld.bottomRight});
    start("slideLeftSplit");
    runTo(1);
    // Alpha 0x80 over black halves the red to about 0x80 and leaves green and blue at 0. Had the
    // white stage shown through, those two would be near 0x7F.
    EXPECT_TRUE(near(pixel(20, 15), 0xFF800000, 2)) << "the old screen's translucent quarter over black";
    EXPECT_TRUE(near(pixel(100, 15), kOld.topRight, 0));
    EXPECT_EQ(pixel(kWidth / 2 - 1, 15), 0xFF000000u);
}

// Past edge-on a turned face would appear upside down. The new picture is therefore flipped by its
// scale, and the turn and the flip cancel out on the frame.
TEST_F(TransitionFrames, FlipShowsTheNewScreenMirroredPastEdgeOnAndUprightAtTheEnd) {
    start("flipPlane");
    auto flip =
        std::dynamic_pointer_cast<wrenfold::transitions::FlipPlane3dTransition>(layer->runningTransition());
    ASSERT_TRUE(flip);
    runTo(250);  // eased 0.0625: a small turn of the old screen
    // The axis is at row 40, so these points lie 20 px above and below it.
    EXPECT_TRUE(near(pixel(20, 40 - 20), kOld.topLeft, 8));
    EXPECT_TRUE(near(pixel(20, 40 + 20), kOld.bottomLeft, 8));
    runTo(499);  // eased just below 0.5
    EXPECT_EQ(flip->face()->scaleY(), 1);
    EXPECT_EQ(flip->face()->bitmapData()->getPixel32(5, 5), kOld.topLeft);
    runTo(501);  // the first frame past edge-on: the new screen, mirrored top to bottom
    EXPECT_EQ(flip->face()->scaleY(), -1);
    // The bitmap itself is not mirrored, only its scale, so pixel (5, 5) still reads the new
    // screen's own top left.
    EXPECT_EQ(flip->face()->bitmapData()->getPixel32(5, 5), kNew.topLeft);
    runTo(700);  // the turn is at 160 degrees: nearly flat again, and upright on the frame
    EXPECT_TRUE(near(pixel(20, 25), kNew.topLeft, 8));
    EXPECT_TRUE(near(pixel(20, 55), kNew.bottomLeft, 8));
    runTo(1000);
    expectQuarters(kNew, "last frame");
}

TEST_F(TransitionFrames, PageStripsFollowTheTableOfAngles) {
    struct Case {
        double turn;
        double strips[5];
    };
    // Cumulative degrees of the five strips that carry an angle.
    std::vector<Case> cases = {
        {20, {20, 25, 31.25, 39.06, 48.83}},       {90, {90, 101.4, 114.24, 128.71, 145.02}},
        {140, {140, 123.2, 108.42, 95.41, 83.96}}, {160, {170, 152.51, 138.84, 128.16, 119.81}},
        {180, {180, 180, 180, 180, 180}},
    };
    for (const auto& vertical : {false, true}) {
        auto chain = vertical
                         ? std::static_pointer_cast<Page>(wrenfold::transitions::PageV::create(before, after))
                         : Page::create(before, after);
        for (const auto& c : cases) {
            // Five angles serve six strips. The last strip gets none of its own and so lies flat
            // on from the fifth.
            auto angles = PageTurnHTransition::stripAngles(c.turn);
            std::deque<double> list(angles.begin(), angles.end());
            // Update takes its angles off the list and leaves it empty. The same chain is used for
            // all turns, so the angles have to be set and not added to those of the turn before.
            chain->update(list);
            EXPECT_TRUE(list.empty());
            double sign = vertical ? -1 : 1;  // the vertical turn has the opposite sign
            auto strip = chain;
            double sum = 0;
            for (int i = 0; i < 6; ++i, strip = strip->childStrip()) {
                ASSERT_TRUE(strip) << "strip " << i;
                sum += vertical ? strip->rotationX() : strip->rotationY();
                double expected = i < 5 ? c.strips[i] : c.strips[4];  // the outermost continues strip 4
                EXPECT_NEAR(sign * sum, expected, 0.02) << c.turn << " degrees, strip " << i;
                // A strip shows its back only once its total angle is past 90 degrees. At 140 the
                // inner four are over, while the outer two, at 83.96, still show the front.
                bool back = std::abs(expected) > 90;
                EXPECT_EQ(strip->currentSide(), back ? Page::SIDE_BACK : Page::SIDE_FRONT)
                    << c.turn << " degrees, strip " << i;
            }
            EXPECT_FALSE(strip) << "a chain has six strips";
        }
    }
}

TEST_F(TransitionFrames, PageTurnStartsAsTheOldScreenAndEndsAsTheNew) {
    for (const char* name : {"pageTurn", "pageTurnV"}) {
        start(name);
        auto turn = std::dynamic_pointer_cast<PageTurnHTransition>(layer->runningTransition());
        ASSERT_TRUE(turn);
        runTo(1);
        // The new half is under the page from the first frame, and the flat page covers it.
        auto under = turn->underlay()->bitmapData();
        // These two points suit both directions: (100, 65) lies in the right and in the bottom
        // half, where the new screen waits, and (20, 15) in the left and in the top half, where
        // the old one stays.
        EXPECT_EQ(under->getPixel32(100, 65), kNew.bottomRight) << name;
        EXPECT_EQ(under->getPixel32(20, 15), kOld.topLeft) << name;
        expectQuarters(kOld, std::string(name) + " first frame", 12);
        runTo(1700);
        expectQuarters(kNew, std::string(name) + " last frame", 12);
        runTo(1701);
        EXPECT_FALSE(layer->isRunning());
    }
}

// The projection is set on the layer and outlives the run. A flip started later does not set its
// own, so its perspective depends on whether a page turned before it.
TEST_F(TransitionFrames, PageTurnLeavesItsNarrowFieldOfViewOnTheLayerForLaterFlips) {
    EXPECT_FALSE(layer->perspectiveProjection());
    start("pageTurn");
    runToEnd();
    ASSERT_TRUE(layer->perspectiveProjection());
    EXPECT_EQ(layer->perspectiveProjection()->fieldOfView, 25);
    EXPECT_EQ(layer->perspectiveProjection()->projectionCenter, (rt::Point{kWidth / 2.0, kHeight / 2.0}));
    start("flipPlane");
    runToEnd();
    EXPECT_EQ(layer->perspectiveProjection()->fieldOfView, 25);
}

TEST_F(TransitionFrames, RippleWavesDieAwayAndTheNewScreenIsStillFrom90Percent) {
    start("ripple", 1);  // 4 s
    auto ripple =
        std::dynamic_pointer_cast<wrenfold::transitions::RippleTransition>(layer->runningTransition());
    ASSERT_TRUE(ripple);
    // Water is still when the low byte of the map is 128, the value that displaces nothing. Every
    // third pixel in both directions is read, which is enough to meet a wave.
    auto still = [&] {
        const auto& map = *ripple->rippler()->getRippleImage();
        for (int y = 0; y < map.height(); y += 3)
            for (int x = 0; x < map.width(); x += 3)
                if ((map.getPixel(x, y) & 0xFF) != 128) return false;
        return true;
    };
    runTo(2900);
    EXPECT_FALSE(still()) << "the drops of the first 400 ms still move the water";
    runTo(3500);
    EXPECT_FALSE(still()) << "at 0.875 the waves still distort at a tenth of their strength";
    // 90 percent of 4000 ms is 3600 ms, so this is just past the point where the distortion
    // reaches zero.
    runTo(3602);
    EXPECT_TRUE(still());
    expectQuarters(kNew, "still water at the end", 3);
    runTo(4001);
    EXPECT_FALSE(layer->isRunning());
    // The local pointer keeps the transition alive, so this shows that the run's end itself
    // released the water.
    EXPECT_FALSE(ripple->rippler());
}

TEST_F(TransitionFrames, ThePointerStirsTheWater) {
    // Two runs with the same chance: only the second has a pointer moving over it.
    auto mapAfter = [&](bool pointer) {
        // The same seed makes the random drops equal in each run, which leaves the pointer as the
        // only difference between the maps.
        runtime->random().seed(11);
        start("ripple", 1);
        if (pointer) {
            rt::MouseEvent move(rt::MouseEvent::MOUSE_MOVE);
            move.stageX = 90, move.stageY = 20;
            // Sent before the first frame, so the stir has the whole 30 ms to spread.
            stage->dispatchEvent(move);
        }
        runTo(30);
        auto ripple =
            std::dynamic_pointer_cast<wrenfold::transitions::RippleTransition>(layer->runningTransition());
        // A copy is needed because endNow lets go of the water and its map.
        auto map = ripple->rippler()->getRippleImage()->clone();
        layer->endNow();
        return map;
    };
    mapAfter(false);  // the layer's frames now come before the water's in every later run
    auto calm = mapAfter(false), stirred = mapAfter(true);
    int stirredPixels = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) stirredPixels += stirred->getPixel(x, y) != calm->getPixel(x, y);
    EXPECT_GT(stirredPixels, 100);
    // This point is about 94 px from the pointer at (90, 20), so equal values here show that the
    // difference above is a local wave and not a different set of drops.
    EXPECT_EQ(stirred->getPixel(10, 70), calm->getPixel(10, 70)) << "the waves have not yet come this far";
}

}  // namespace
