// Headless frames checked pixel by pixel, and the regions the renderer redraws.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <tuple>

#include "PixelAssert.h"
#include "display/CairoPixels.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/DisplacementMapFilter.h"
#include "rt/display/DropShadowFilter.h"
#include "rt/display/Renderer.h"
#include "rt/display/Shape.h"
#include "rt/display/Sprite.h"
#include "rt/display/Stage.h"

namespace {

std::shared_ptr<rt::Sprite> box(double x, double y, double w, double h, uint32_t rgb, double fillAlpha = 1) {
    auto s = std::make_shared<rt::Sprite>();
    s->graphics().beginFill(rgb, fillAlpha);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    s->setX(x);
    s->setY(y);
    return s;
}

using rttest::near;

struct Frame {
    rt::StagePtr stage = rt::Stage::create(100, 100);
    rt::BitmapData pixels{1, 1};
    rt::Renderer renderer;
    std::vector<rt::Rectangle> draw() { return renderer.render(*stage, pixels); }
    uint32_t at(int x, int y) const { return pixels.getPixel32(x, y); }
};

// Draws the next frame and compares it with a fresh renderer's whole drawing of the same stage: what a
// renderer keeps between frames must never show.
std::vector<rt::Rectangle> expectAsAFreshDrawing(Frame& f, const std::string& change) {
    auto redrawn = f.draw();
    Frame fresh;
    fresh.stage = f.stage;
    fresh.draw();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (f.at(x, y) != fresh.at(x, y)) {
                ADD_FAILURE() << change << ": pixel " << x << "," << y << " is " << std::hex << f.at(x, y)
                              << " where a fresh drawing has " << fresh.at(x, y);
                return redrawn;
            }
    return redrawn;
}

TEST(RenderTest, AlphaAndColourTransformsComposite) {
    Frame f;
    auto faded = box(0, 0, 20, 20, 0xFF0000);
    faded->setAlpha(0.5);
    auto thinFill = box(30, 0, 20, 20, 0x0000FF, 0.5);
    auto tinted = box(60, 0, 20, 20, 0xFFFFFF);
    rt::ColorTransform onlyRed;
    onlyRed.greenMultiplier = onlyRed.blueMultiplier = 0;
    tinted->setColorTransform(onlyRed);
    auto recoloured = box(0, 30, 20, 20, 0x00FF00);
    rt::ColorTransform blue;
    blue.setColor(0x0000FF);
    recoloured->setColorTransform(blue);
    // Alpha multiplies down the tree onto each child.
    auto group = std::make_shared<rt::Sprite>();
    group->setAlpha(0.5);
    auto inner = box(30, 30, 20, 20, 0x000000);
    inner->setAlpha(0.5);
    group->addChild(inner);
    for (auto o : {faded, thinFill, tinted, recoloured, group}) f.stage->addChild(o);
    f.draw();
    EXPECT_EQ(f.pixels.width(), 100);
    EXPECT_TRUE(near(f.at(10, 10), 0xFFFF8080));
    EXPECT_TRUE(near(f.at(40, 10), 0xFF8080FF));
    EXPECT_TRUE(near(f.at(70, 10), 0xFFFF0000));
    EXPECT_TRUE(near(f.at(10, 40), 0xFF0000FF));
    EXPECT_TRUE(near(f.at(40, 40), 0xFFBFBFBF));
    EXPECT_TRUE(near(f.at(90, 90), 0xFFFFFFFF));
}

TEST(RenderTest, SubtractBlendDarkensTheBackground) {
    Frame f;
    f.stage->setColor(0x808080);
    auto sub = box(10, 10, 20, 20, 0x204060);
    sub->setBlendMode(rt::BlendMode::Subtract);
    auto tooMuch = box(50, 10, 20, 20, 0xFFFFFF);
    tooMuch->setBlendMode(rt::BlendMode::Subtract);
    f.stage->addChild(sub);
    f.stage->addChild(tooMuch);
    f.draw();
    EXPECT_TRUE(near(f.at(15, 15), 0xFF604020));
    EXPECT_TRUE(near(f.at(55, 15), 0xFF000000));  // floored at 0
    EXPECT_TRUE(near(f.at(40, 15), 0xFF808080));
}

TEST(RenderTest, DropShadowFallsBehindTheObject) {
    struct Case {
        const char* what;
        bool inner, knockout;
        uint32_t leftOfObject, rightOfObject, beside;
    };
    // A black 20x20 box at x 20..40 with a hard red shadow 10 px to the right: outside it lands at
    // x 40..50; inside, the shadow of the surroundings covers x 20..30.
    std::vector<Case> cases = {
        {"outer", false, false, 0xFF000000, 0xFF000000, 0xFFFF0000},
        {"knockout", false, true, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF0000},
        {"inner", true, false, 0xFFFF0000, 0xFF000000, 0xFFFFFFFF},
        {"inner knockout", true, true, 0xFFFF0000, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        Frame f;
        auto b = box(20, 20, 20, 20, 0x000000);
        b->setFilters(
            {std::make_shared<rt::DropShadowFilter>(10, 0, 0xFF0000, 1, 0, 0, 1, 1, c.inner, c.knockout)});
        f.stage->addChild(b);
        f.draw();
        EXPECT_TRUE(near(f.at(25, 30), c.leftOfObject)) << c.what;
        EXPECT_TRUE(near(f.at(35, 30), c.rightOfObject)) << c.what;
        EXPECT_TRUE(near(f.at(45, 30), c.beside)) << c.what;
        EXPECT_TRUE(near(f.at(55, 30), 0xFFFFFFFF)) << c.what;
    }
}

TEST(RenderTest, BlurredShadowReachesPastTheObject) {
    Frame f;
    auto b = box(40, 40, 20, 20, 0x000000);
    b->setFilters({std::make_shared<rt::DropShadowFilter>(0, 45, 0x000000, 1, 8, 8, 1, 2)});
    f.stage->addChild(b);
    f.draw();
    uint32_t edge = f.at(62, 50);
    EXPECT_LT(edge & 0xFF, 0xF0u);  // darkened beyond the edge
    EXPECT_GT(edge & 0xFF, 0x10u);  // but not solid
    EXPECT_TRUE(near(f.at(80, 50), 0xFFFFFFFF));
}

TEST(RenderTest, TurnedAndScaledSubtreesDrawWhereTheyAre) {
    Frame f;
    auto holder = std::make_shared<rt::Sprite>();
    auto item = box(0, 0, 10, 20, 0xFF0000);
    holder->addChild(item);
    holder->setX(60);
    holder->setY(10);
    holder->setScaleX(2);
    holder->setScaleY(2);
    holder->setRotation(90);  // covers x 20..60, y 10..30
    f.stage->addChild(holder);
    f.draw();
    EXPECT_TRUE(near(f.at(40, 20), 0xFFFF0000));
    EXPECT_TRUE(near(f.at(40, 35), 0xFFFFFFFF));
    EXPECT_TRUE(near(f.at(65, 20), 0xFFFFFFFF));
    // A change inside the drawn-once subtree shows.
    item->graphics().clear();
    item->graphics().beginFill(0x0000FF);
    item->graphics().drawRect(0, 0, 10, 20);
    EXPECT_FALSE(f.draw().empty());
    EXPECT_TRUE(near(f.at(40, 20), 0xFF0000FF));
    // Moving the whole subtree by whole pixels reuses its picture at the new place.
    holder->setY(50);
    f.draw();
    EXPECT_TRUE(near(f.at(40, 60), 0xFF0000FF));
    EXPECT_TRUE(near(f.at(40, 20), 0xFFFFFFFF));
}

TEST(RenderTest, MasksCutTheObject) {
    Frame f;
    auto pic = box(0, 0, 60, 60, 0x00FF00);
    auto window = box(10, 10, 20, 20, 0x000000);
    f.stage->addChild(pic);
    f.stage->addChild(window);
    pic->setMask(window);
    f.draw();
    EXPECT_TRUE(near(f.at(20, 20), 0xFF00FF00));
    EXPECT_TRUE(near(f.at(45, 45), 0xFFFFFFFF));  // outside the mask, and the mask itself is not drawn
    window->setX(35);
    f.draw();
    EXPECT_TRUE(near(f.at(45, 20), 0xFF00FF00));
    EXPECT_TRUE(near(f.at(20, 20), 0xFFFFFFFF));
}

bool covers(const std::vector<rt::Rectangle>& regions, double x, double y) {
    for (const auto& r : regions)
        if (r.contains(x, y)) return true;
    return false;
}

TEST(RenderTest, OnlyChangedRegionsAreRedrawn) {
    Frame f;
    auto mover = box(0, 0, 10, 10, 0x000000);
    auto still = box(80, 80, 10, 10, 0x000000);
    f.stage->addChild(mover);
    f.stage->addChild(still);
    auto first = f.draw();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], (rt::Rectangle{0, 0, 100, 100}));
    EXPECT_TRUE(f.draw().empty());
    mover->setX(mover->x());  // writing the same value changes nothing
    EXPECT_TRUE(f.draw().empty());

    mover->setX(40);
    auto moved = f.draw();
    EXPECT_TRUE(covers(moved, 5, 5));     // where it was
    EXPECT_TRUE(covers(moved, 45, 5));    // where it is
    EXPECT_FALSE(covers(moved, 85, 85));  // what stayed
    EXPECT_TRUE(near(f.at(5, 5), 0xFFFFFFFF));
    EXPECT_TRUE(near(f.at(45, 5), 0xFF000000));
    EXPECT_TRUE(near(f.at(85, 85), 0xFF000000));

    f.stage->removeChild(still);
    auto removed = f.draw();
    EXPECT_TRUE(covers(removed, 85, 85));
    EXPECT_TRUE(near(f.at(85, 85), 0xFFFFFFFF));
    EXPECT_TRUE(f.draw().empty());
}

TEST(RenderTest, ChangedPixelsOfASharedPictureAreRedrawn) {
    Frame f;
    auto data = std::make_shared<rt::BitmapData>(10, 10, true, 0xFF00FF00);
    auto a = std::make_shared<rt::Bitmap>(data), b = std::make_shared<rt::Bitmap>(data);
    b->setX(50);
    f.stage->addChild(a);
    f.stage->addChild(b);
    f.draw();
    EXPECT_TRUE(f.draw().empty());
    data->fillRect({0, 0, 10, 10}, 0xFFFF0000);
    auto regions = f.draw();
    EXPECT_TRUE(covers(regions, 5, 5));
    EXPECT_TRUE(covers(regions, 55, 5));
    EXPECT_TRUE(near(f.at(55, 5), 0xFFFF0000));
}

TEST(RenderTest, DrawingAnObjectIntoAPictureLeavesOutItsOwnTransform) {
    auto holder = std::make_shared<rt::Sprite>();
    holder->setX(500);  // ignored by draw
    holder->setAlpha(0.1);
    holder->addChild(box(2, 2, 4, 4, 0x0000FF));
    rt::BitmapData pic(10, 10, true, 0);
    pic.draw(*holder, rt::Matrix::translation(1, 0));
    EXPECT_TRUE(near(pic.getPixel32(4, 3), 0xFF0000FF));
    EXPECT_EQ(pic.getPixel32(1, 3), 0u);
    rt::BitmapData clipped(10, 10, true, 0);
    rt::Rectangle clip{0, 0, 4, 10};
    clipped.draw(*holder, {}, nullptr, nullptr, &clip);
    EXPECT_TRUE(near(clipped.getPixel32(3, 3), 0xFF0000FF));
    EXPECT_EQ(clipped.getPixel32(5, 3), 0u);
}

// A turned object keeps its flat picture across frames: each change of its content, colour or turn
// must still show as a fresh renderer draws it, and so must what is drawn over a kept picture.
TEST(RenderTest, ATurnedObjectShowsEachChangeAsAFreshDrawing) {
    Frame f;
    auto pixels = std::make_shared<rt::BitmapData>(40, 30, true, 0xFF00FF00);
    auto picture = std::make_shared<rt::Bitmap>(pixels);
    auto pivot = std::make_shared<rt::Sprite>();
    pivot->setX(20);
    pivot->setY(20);
    pivot->setRotationY(40);
    pivot->addChild(picture);
    auto drawn = box(0, 0, 30, 30, 0x0000FF);
    drawn->setX(40);
    drawn->setRotationX(30);
    auto over = box(10, 60, 20, 20, 0xFF0000);
    f.stage->addChild(pivot);
    f.stage->addChild(drawn);
    f.stage->addChild(over);
    struct Case {
        const char* change;
        std::function<void()> apply;
    } cases[] = {
        {"nothing", [] {}},
        {"turned further", [&] { pivot->setRotationY(55); }},
        {"its picture's pixels", [&] { pixels->fillRect({0, 0, 20, 30}, 0xFFFF00FF); }},
        {"its picture replaced", [&] { picture->setBitmapData(std::make_shared<rt::BitmapData>(30, 30, true, 0xFF808000)); }},
        {"its drawing", [&] { drawn->graphics().beginFill(0xFFFF00); drawn->graphics().drawRect(5, 5, 10, 10); }},
        {"faded", [&] { drawn->setAlpha(0.5); }},
        {"tinted", [&] { rt::ColorTransform ct; ct.redMultiplier = 0; pivot->setColorTransform(ct); }},
        {"moved and turned back", [&] { drawn->setX(35); drawn->setRotationX(10); }},
        {"something over it moved", [&] { over->setY(25); }},
    };
    for (const auto& c : cases) {
        c.apply();
        expectAsAFreshDrawing(f, c.change);
    }
}

// A turned strip whose drawing is a picture laid at whole pixels, front or mirrored (a page's), has
// its flat picture copied from the picture: the frames are those of the same strips drawn through
// Cairo (a pen move that draws nothing keeps them from being copied).
TEST(RenderTest, TurnedStripsOfAPictureAtWholePixelsDrawAsThroughCairo) {
    auto pic = std::make_shared<rt::BitmapData>(60, 40, true, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) pic->setPixel32(x, y, 0xFF000000u | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 6) << 8 | ((x * 7 + y * 13) & 0xFF));
    // A fill over the strip's earlier ones, as a page's strip changing side lays its other side.
    auto lay = [&](rt::Sprite& s, rt::Matrix m, bool throughCairo) {
        auto& g = s.graphics();
        g.beginBitmapFill(pic, m, false, true);
        g.drawRect(0, 0, 21, 40);
        g.endFill();
        if (throughCairo) g.moveTo(0, 0);
    };
    const rt::Matrix front = rt::Matrix::translation(-30, 0), back{-1, 0, 0, 1, 30, 0};
    auto scene = [&](bool throughCairo) {
        auto f = std::make_unique<Frame>();
        auto outer = std::make_shared<rt::Sprite>(), inner = std::make_shared<rt::Sprite>();
        lay(*outer, front, throughCairo);
        lay(*inner, rt::Matrix::translation(-7, 0), throughCairo);
        lay(*inner, back, throughCairo);
        outer->setX(40), outer->setY(30), inner->setX(20);
        outer->addChild(inner);
        f->stage->addChild(outer);
        return std::make_tuple(std::move(f), outer, inner);
    };
    auto [copied, copiedOuter, copiedInner] = scene(false);
    auto [drawn, drawnOuter, drawnInner] = scene(true);
    auto compare = [&, &copied = copied, &drawn = drawn](const std::string& what) {
        copied->draw();
        drawn->draw();
        int differ = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) differ += copied->at(x, y) != drawn->at(x, y);
        EXPECT_EQ(differ, 0) << what;
    };
    for (auto [a, b] : {std::pair{0.0, 0.0}, {30.0, 40.0}, {-60.0, 100.0}, {120.0, -50.0}, {200.0, 30.0}}) {
        copiedOuter->setRotationY(a), drawnOuter->setRotationY(a);
        copiedInner->setRotationY(b), drawnInner->setRotationY(b);
        compare("turned " + std::to_string(a) + " and " + std::to_string(b));
    }
    // Each side change redraws the strip's flat picture (over its last one's pixels when copied).
    for (int turn = 0; turn < 4; ++turn) {
        const rt::Matrix& m = turn % 2 ? front : back;
        lay(*copiedOuter, m, false), lay(*drawnOuter, m, true);
        if (turn != 1) lay(*copiedInner, m, false), lay(*drawnInner, m, true);
        copiedOuter->setRotationY(40 + 30 * turn), drawnOuter->setRotationY(40 + 30 * turn);
        compare("side change " + std::to_string(turn));
    }
}

// A turned subtree (a strip turned inside a turned strip, as a page's are) that changes redraws
// where its pictures are projected, before and after, and not the rest of the frame.
TEST(RenderTest, ATurnedSubtreeRedrawsOnlyWhereItIsProjected) {
    Frame f;
    auto pivot = box(0, 0, 20, 40, 0x00FF00);
    pivot->setX(50);
    pivot->setY(5);
    pivot->setRotationY(30);
    auto strip = box(0, 0, 15, 40, 0x0000FF);
    strip->setX(20);
    strip->setRotationY(40);
    pivot->addChild(strip);
    auto still = box(5, 70, 20, 20, 0xFF0000);
    f.stage->addChild(still);
    f.stage->addChild(pivot);
    f.draw();
    struct Case {
        const char* change;
        std::function<void()> apply;
        double insideX, insideY;  // a pixel it reaches
    } cases[] = {
        {"turned further", [&] { pivot->setRotationY(60); }, 55, 25},
        {"the inner strip turned", [&] { strip->setRotationY(100); }, 62, 25},
        {"moved down", [&] { pivot->setY(30); }, 55, 50},
        {"the inner strip's drawing", [&] { strip->graphics().beginFill(0xFFFF00); strip->graphics().drawRect(0, 0, 15, 60); }, 62, 80},
        {"brought behind the eye", [&] { pivot->setZ(-rt::PerspectiveProjection{}.focalLength(100) - 50); }, 55, 50},
    };
    for (const auto& c : cases) {
        c.apply();
        auto redrawn = expectAsAFreshDrawing(f, c.change);
        EXPECT_FALSE(redrawn.empty()) << c.change;
        EXPECT_TRUE(covers(redrawn, c.insideX, c.insideY)) << c.change;
        EXPECT_FALSE(covers(redrawn, 15, 80)) << c.change << ": the still box is redrawn";
    }
}

// A child brought to the front or sent to the back changes nothing of its own but its place: what
// its children draw beyond its own drawing changes places with its siblings too.
TEST(RenderTest, AChildReorderedRedrawsItsChildrenWhereTheyOverlapItsSiblings) {
    struct Case {
        const char* change;
        std::function<void(rt::Sprite& holder, const rt::DisplayObjectPtr& moved, const rt::DisplayObjectPtr& other)> apply;
    } cases[] = {
        {"sent to the back", [](rt::Sprite& h, const rt::DisplayObjectPtr& m, const rt::DisplayObjectPtr&) { h.setChildIndex(m, 0); }},
        {"swapped", [](rt::Sprite& h, const rt::DisplayObjectPtr& m, const rt::DisplayObjectPtr& o) { h.swapChildren(m, o); }},
        {"added again, to the front", [](rt::Sprite& h, const rt::DisplayObjectPtr&, const rt::DisplayObjectPtr& o) { h.addChild(o); }},
    };
    for (const auto& c : cases) {
        Frame f;
        auto holder = box(10, 10, 60, 60, 0x336699);
        auto under = box(5, 5, 30, 30, 0xFF0000);
        auto moved = box(40, 40, 20, 20, 0x00FF00);
        // Its child lies over `under`, far from its own square.
        auto far = box(-30, -30, 10, 10, 0xFFFF00);
        auto deeper = box(0, 0, 5, 5, 0x0000FF);
        far->addChild(deeper);
        moved->addChild(far);
        holder->addChild(under);
        holder->addChild(moved);
        f.stage->addChild(holder);
        f.draw();
        c.apply(*holder, moved, under);
        expectAsAFreshDrawing(f, c.change);
    }
}

// A child taken out of its container and put back in another place before the next frame: what its
// children draw beyond its own drawing changes places with its siblings too, in a container that
// draws nothing of its own there.
TEST(RenderTest, AChildTakenOutAndPutBackRedrawsItsChildrenWhereTheyOverlapItsSiblings) {
    struct Case {
        const char* change;
        std::function<void(rt::Sprite& holder, const rt::DisplayObjectPtr& moved)> apply;
    } cases[] = {
        {"removed and added again at the back",
         [](rt::Sprite& h, const rt::DisplayObjectPtr& m) {
             h.removeChild(m);
             h.addChildAt(m, 0);
         }},
        {"taken into another container and back at the back",
         [](rt::Sprite& h, const rt::DisplayObjectPtr& m) {
             std::make_shared<rt::Sprite>()->addChild(m);
             h.addChildAt(m, 0);
         }},
        {"taken into another container and back between its siblings",
         [](rt::Sprite& h, const rt::DisplayObjectPtr& m) {
             std::make_shared<rt::Sprite>()->addChild(m);
             h.addChildAt(m, 1);
         }},
    };
    for (const auto& c : cases) {
        Frame f;
        auto holder = std::make_shared<rt::Sprite>();
        holder->setX(10);
        holder->setY(10);
        auto first = box(0, 40, 20, 20, 0x336699);
        auto under = box(5, 5, 30, 30, 0xFF0000);
        auto moved = box(40, 40, 20, 20, 0x00FF00);
        // Its child lies over `under`, far from its own square.
        auto far = box(-30, -30, 10, 10, 0xFFFF00);
        far->addChild(box(0, 0, 5, 5, 0x0000FF));
        moved->addChild(far);
        holder->addChild(first);
        holder->addChild(under);
        holder->addChild(moved);
        f.stage->addChild(holder);
        f.draw();
        c.apply(*holder, moved);
        expectAsAFreshDrawing(f, c.change);
    }
}

// A turned object over a container's translucent drawing, changed on frames one after another (taken
// to another container and back): each frame, and the frames after it holds still, are a fresh
// drawing's.
TEST(RenderTest, ATurnedObjectChangingFromFrameToFrameOverATranslucentDrawingDrawsAsAFreshDrawing) {
    Frame f;
    auto faded = box(7, 9, 40, 40, 0x336699, 0.5);
    auto other = box(43, 37, 40, 40, 0x996633);
    auto turned = box(11, 13, 17, 19, 0x22CC44);
    turned->setRotation(23);
    faded->addChild(turned);
    f.stage->addChild(faded);
    f.stage->addChild(other);
    f.draw();
    const char* steps[] = {"taken to the other container", "held still", "brought back", "held still again"};
    for (const char* step : steps) {
        if (step == steps[0]) other->addChild(turned);
        if (step == steps[2]) faded->addChild(turned);
        expectAsAFreshDrawing(f, step);
    }
}

// A turned drawing kept whole, carried by its container (moved, or taken into another one) to where
// it reaches past the frame's edge and back inside: each frame is a fresh drawing's, which draws it cut
// at the edge.
TEST(RenderTest, ATurnedDrawingCarriedOverTheFramesEdgeDrawsAsAFreshDrawing) {
    struct Case {
        const char* where;
        double dx, dy;
        bool intoAnother;  // taken into a container placed there rather than moved there
    } cases[] = {
        {"over the right edge", 62, 0, false},  {"over the bottom edge", 0, 63, false},
        {"over the left edge", -41, 0, false},  {"over the top edge", 0, -39, false},
        {"over a corner", 61, 64, false},       {"into a container over the right edge", 62, 5, true},
        {"into a container over the top edge", 3, -39, true},
    };
    for (const auto& c : cases) {
        Frame f;
        auto holder = box(20, 22, 30, 30, 0x336699);
        auto turned = box(8, 6, 17, 19, 0x22CC44);
        turned->setRotation(17);
        holder->addChild(turned);
        auto other = box(20 + c.dx, 22 + c.dy, 30, 30, 0x996633);
        f.stage->addChild(other);
        f.stage->addChild(holder);
        f.draw();
        if (c.intoAnother) {
            other->addChild(holder);
            holder->setX(0);
            holder->setY(0);
        } else {
            holder->setX(holder->x() + c.dx);
            holder->setY(holder->y() + c.dy);
        }
        expectAsAFreshDrawing(f, std::string(c.where) + ", carried there");
        if (c.intoAnother) {
            f.stage->addChild(holder);
            holder->setX(20);
            holder->setY(22);
        } else {
            holder->setX(holder->x() - c.dx);
            holder->setY(holder->y() - c.dy);
        }
        expectAsAFreshDrawing(f, std::string(c.where) + ", brought back");
    }
}

// A turned container none of whose children shows (hidden, faded out) has its picture redrawn when one
// of them changes while a neighbour moves over part of it: each frame is a fresh drawing's.
TEST(RenderTest, ATurnedContainerWithNothingShownInsideDrawsAsAFreshDrawingWhenAChildChanges) {
    struct Case {
        const char* what;
        std::function<void(rt::Sprite&)> hide, change;
    } cases[] = {
        {"hidden child moved", [](rt::Sprite& k) { k.setVisible(false); }, [](rt::Sprite& k) { k.setX(k.x() + 2); }},
        {"faded child drawn on", [](rt::Sprite& k) { k.setAlpha(0); },
         [](rt::Sprite& k) { k.graphics().beginFill(0xFF0000); k.graphics().drawRect(1, 1, 4, 4); }},
        {"hidden child turned", [](rt::Sprite& k) { k.setVisible(false); }, [](rt::Sprite& k) { k.setRotation(9); }},
    };
    for (const auto& c : cases) {
        Frame f;
        f.stage->addChild(box(0, 0, 100, 100, 0x224466));
        auto holder = box(30, 25, 36, 33, 0x88CC33);
        holder->setRotation(35);
        auto child = box(4, 5, 10, 10, 0xCC3388);
        holder->addChild(child);
        c.hide(*child);
        auto neighbour = box(33, 18, 5, 64, 0xEEDD11);  // a strip across the turned edges
        f.stage->addChild(holder);
        f.stage->addChild(neighbour);
        f.draw();
        c.change(*child);
        neighbour->setX(neighbour->x() + 3);
        expectAsAFreshDrawing(f, std::string(c.what) + ", a neighbour moved over it");
        expectAsAFreshDrawing(f, std::string(c.what) + ", held still");
    }
}

// The projection a turned subtree is seen through belongs to a container above it: when that
// changes, the subtree's own revision holds, yet it is drawn elsewhere.
TEST(RenderTest, ATurnedSubtreeFollowsItsAncestorsProjection) {
    Frame f;
    auto holder = std::make_shared<rt::Sprite>();
    auto inner = std::make_shared<rt::Sprite>();
    auto strip = box(0, 0, 20, 40, 0x0000FF);
    strip->setX(40);
    strip->setY(20);
    strip->setRotationY(50);
    inner->addChild(strip);
    holder->addChild(inner);
    f.stage->addChild(box(5, 70, 20, 20, 0xFF0000));
    f.stage->addChild(holder);
    f.draw();
    struct Case {
        const char* change;
        std::function<void()> apply;
    } cases[] = {
        {"its centre moved", [&] { rt::PerspectiveProjection p; p.projectionCenter = rt::Point{90, 10}; holder->setPerspectiveProjection(p); }},
        {"its field of view widened", [&] { rt::PerspectiveProjection p; p.fieldOfView = 120; p.projectionCenter = rt::Point{90, 10}; holder->setPerspectiveProjection(p); }},
        {"a nearer one given", [&] { rt::PerspectiveProjection p; p.projectionCenter = rt::Point{0, 90}; inner->setPerspectiveProjection(p); }},
        {"taken away", [&] { holder->setPerspectiveProjection(std::nullopt); inner->setPerspectiveProjection(std::nullopt); }},
    };
    for (const auto& c : cases) {
        c.apply();
        expectAsAFreshDrawing(f, c.change);
    }
}

}  // namespace

namespace {

// Subtrees that did not change are passed over from frame to frame, with what they gave the last
// walk (drawing places, opaque covers, where they lie): each change below, above or around one must
// still show as a fresh renderer draws it.
TEST(RenderTest, KeptSubtreesShowEachChangeAsAFreshDrawing) {
    Frame f;
    auto under = box(0, 0, 100, 50, 0xFF0000);
    auto held = std::make_shared<rt::Sprite>();
    held->setX(10);
    held->setY(10);
    auto inner = std::make_shared<rt::Sprite>();
    auto pixels = std::make_shared<rt::BitmapData>(40, 40, false, 0xFF00FF00);
    auto cover = std::make_shared<rt::Bitmap>(pixels);
    auto deep = box(50, 10, 10, 10, 0x0000FF);
    inner->addChild(cover);
    inner->addChild(deep);
    held->addChild(inner);
    auto other = std::make_shared<rt::Sprite>();
    other->setY(60);
    other->addChild(box(0, 0, 5, 5, 0x00FFFF));
    // A masked object whose mask lies elsewhere on the list, in a container of its own.
    auto maskHolder = std::make_shared<rt::Sprite>();
    auto window = box(0, 0, 15, 15, 0x000000);
    maskHolder->addChild(window);
    maskHolder->setX(70);
    maskHolder->setY(70);
    auto maskedHolder = std::make_shared<rt::Sprite>();
    auto masked = box(60, 60, 40, 40, 0xFF00FF);
    masked->setMask(window);
    maskedHolder->addChild(masked);
    // A mended group (masked) with a scaled subtree kept inside it and a plain object beside it.
    auto scene = std::make_shared<rt::Sprite>();
    scene->setY(75);
    auto sceneMask = box(0, 0, 60, 25, 0x000000);
    sceneMask->setY(75);
    scene->setMask(sceneMask);
    auto zoomed = std::make_shared<rt::Sprite>();
    zoomed->setScaleX(1.37);
    zoomed->setScaleY(1.37);
    auto checks = std::make_shared<rt::BitmapData>(30, 15, true, 0);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 30; ++x) checks->setPixel32(x, y, (x + y) % 2 ? 0xFF2040C0 : 0x80C08020);
    auto smooth = std::make_shared<rt::Bitmap>(checks);
    smooth->setSmoothing(true);
    smooth->setX(0.3);
    zoomed->addChild(smooth);
    auto plain = box(20, 5, 10, 10, 0x0000FF, 0.8);
    scene->addChild(zoomed);
    scene->addChild(plain);
    auto top = box(0, 0, 8, 8, 0xFFFF00);
    for (auto o : std::initializer_list<rt::DisplayObjectPtr>{under, held, other, maskHolder, maskedHolder, scene,
                                                              sceneMask, top})
        f.stage->addChild(o);
    struct Case {
        const char* change;
        std::function<void()> apply;
    } cases[] = {
        {"nothing", [] {}},
        {"a change two levels down", [&] { deep->setX(60); }},
        {"the container moved", [&] { held->setX(12); }},
        {"the container faded", [&] { held->setAlpha(0.5); }},
        {"the container shown whole again", [&] { held->setAlpha(1); }},
        {"what lies under a kept cover changed", [&] { under->setY(5); }},
        {"something over a kept cover moved", [&] { top->setX(20); top->setY(20); }},
        {"a picture's pixels in a kept subtree", [&] { pixels->fillRect({0, 0, 20, 20}, 0xFF000080); }},
        {"a child moved to another container", [&] { other->addChild(deep); }},
        {"a kept cover removed", [&] { inner->removeChild(cover); }},
        {"a mask moved with its container", [&] { maskHolder->setX(75); }},
        {"beside a scaled subtree in a mended group", [&] { plain->setX(22); }},
        {"a mended group's kept child turned", [&] { zoomed->setRotation(10); }},
        {"beside it again", [&] { plain->setAlpha(0.4); }},
        {"a mended group's child moved past its picture's edge", [&] { plain->setX(48); }},
        {"and back inside", [&] { plain->setX(30); }},
        {"the stage's own transform", [&] { f.stage->setX(3); }},
    };
    for (const auto& c : cases) {
        c.apply();
        expectAsAFreshDrawing(f, c.change);
    }
}

// A picture sampled between its texels (smoothed, scaled or turned) inside a masked layer, over an
// opaque picture of the layer that reaches past it: each change to it or beside it must show as a
// fresh renderer draws it, none leaving behind or missing what it painted past its own edges.
TEST(RenderTest, ASmoothedPictureInAMaskedLayerDrawsAsAFreshDrawing) {
    Frame f;
    auto layer = box(10, 10, 20, 20, 0x851355);
    auto window = box(0, 0, 80, 80, 0xFFFFFF);
    layer->addChild(window);
    layer->setMask(window);
    auto ground = std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(70, 70, false, 0xFF2050A0u));
    layer->addChild(ground);
    auto glass = std::make_shared<rt::BitmapData>(21, 19, true, 0xC0405060u);
    glass->fillRect({0, 0, 21, 1}, 0xFFF0E010u);  // edges unlike the ground, so a texel past them shows
    glass->fillRect({0, 18, 21, 1}, 0xFFF0E010u);
    auto pic = std::make_shared<rt::Bitmap>(glass);
    pic->setX(26);
    pic->setY(32);
    pic->setScaleY(1.3);
    layer->addChild(pic);
    auto beside = box(5, 5, 4, 4, 0x00FF00);
    layer->addChild(beside);
    f.stage->addChild(layer);
    f.draw();
    struct Case {
        const char* change;
        std::function<void()> apply;
    } cases[] = {
        {"smoothing switched on", [&] { pic->setSmoothing(true); }},
        {"moved down a pixel", [&] { pic->setY(33); }},
        {"faded", [&] { pic->setAlpha(0.5); }},
        {"scaled across too", [&] { pic->setScaleX(1.7); }},
        {"turned", [&] { pic->setRotation(12); }},
        {"its pixels changed", [&] { glass->fillRect({0, 0, 3, 19}, 0xFF10E0F0u); }},
        {"a neighbour moved over its top edge", [&] { beside->setX(40); beside->setY(40); }},
        {"smoothing switched off", [&] { pic->setSmoothing(false); }},
        {"a pixel off the grid and smoothed again", [&] { pic->setX(26.5), pic->setSmoothing(true); }},
    };
    for (const auto& c : cases) {
        c.apply();
        expectAsAFreshDrawing(f, c.change);
    }
}

// A container tells the walks which of its children changed, and the others are passed over without
// being read: every change to the list itself, to more children than it notes, to a child not drawn
// last frame or below a child must still show as a fresh renderer draws it.
TEST(RenderTest, ChildrenPassedOverShowEachChangeAsAFreshDrawing) {
    Frame f;
    f.stage->addChild(box(0, 0, 100, 100, 0x404040));
    auto row = std::make_shared<rt::Sprite>();
    row->setY(5);
    std::vector<rt::DisplayObjectPtr> kids;
    for (int i = 0; i < 12; ++i) {
        // Opaque pictures overlapping their neighbours, so that an order gone wrong shows.
        rt::DisplayObjectPtr kid;
        if (i % 3 == 0)
            kid = box(0, 0, 14, 30, 0x102030u * static_cast<uint32_t>(i + 1), 0.7);
        else
            kid = std::make_shared<rt::Bitmap>(
                std::make_shared<rt::BitmapData>(14, 30, false, 0xFF000000u | (0x0F1F2Fu * static_cast<uint32_t>(i))));
        kid->setX(i * 8);
        kids.push_back(kid);
        row->addChild(kid);
    }
    auto nested = std::make_shared<rt::Sprite>();
    nested->setY(50);
    auto deep = std::make_shared<rt::Sprite>();
    auto deepKid = box(5, 5, 20, 20, 0x00FF00);
    deep->addChild(deepKid);
    nested->addChild(deep);
    nested->addChild(box(30, 0, 20, 20, 0x0000FF));
    auto window = box(0, 0, 20, 20, 0);
    window->setX(60);
    window->setY(50);
    auto masked = box(50, 0, 40, 40, 0xFF00FF);
    masked->setMask(window);
    nested->addChild(masked);
    nested->addChild(window);
    f.stage->addChild(row);
    f.stage->addChild(nested);
    struct Case {
        const char* change;
        std::function<void()> apply;
    } cases[] = {
        {"nothing", [] {}},
        {"one child faded", [&] { kids[4]->setAlpha(0.5); }},
        {"one child moved a pixel", [&] { kids[5]->setX(kids[5]->x() + 1); }},
        {"the same child changed twice", [&] {
             kids[5]->setX(kids[5]->x() + 1);
             kids[5]->setY(2);
         }},
        {"more children changed than are noted", [&] {
             for (int i = 0; i < 11; ++i) kids[static_cast<size_t>(i)]->setY(3 + i % 2);
         }},
        {"one child hidden", [&] { kids[2]->setVisible(false); }},
        {"another changed while it is hidden", [&] { kids[3]->setX(30); }},
        {"shown again", [&] { kids[2]->setVisible(true); }},
        {"faded out", [&] { kids[7]->setAlpha(0); }},
        {"faded in again", [&] { kids[7]->setAlpha(0.6); }},
        {"a child raised to the top", [&] { row->setChildIndex(kids[1], 11); }},
        {"two children swapped", [&] { row->swapChildren(kids[6], kids[9]); }},
        {"a child removed", [&] { row->removeChild(kids[8]); }},
        {"a child added back in the middle", [&] { row->addChildAt(kids[8], 4); }},
        {"a child changed and the container moved", [&] {
             kids[10]->setAlpha(0.3);
             row->setX(2);
         }},
        {"two levels down", [&] { deepKid->setX(8); }},
        {"its mask moved, nothing else", [&] { window->setX(65); }},
        {"a mask taken off", [&] { masked->setMask(nullptr); }},
        {"a child moved into another container", [&] { nested->addChild(kids[11]); }},
    };
    for (const auto& c : cases) {
        c.apply();
        expectAsAFreshDrawing(f, c.change);
    }
}

TEST(RenderTest, FlattenedObjectsDoNotStopTheRestOfTheFrame) {
    Frame f;
    auto holder = std::make_shared<rt::Sprite>();
    holder->setRotation(90);
    holder->setX(100);
    auto flat = box(0, 0, 10, 10, 0xFF0000);
    flat->setScaleX(0);  // where a grow-in tween starts
    holder->addChild(flat);
    holder->addChild(box(0, 0, 10, 10, 0x00FF00));  // covers x 90..100, y 0..10
    auto alsoFlat = box(0, 0, 10, 10, 0xFF0000);
    alsoFlat->setScaleY(0);
    f.stage->addChild(alsoFlat);
    f.stage->addChild(holder);
    f.stage->addChild(box(0, 50, 10, 10, 0x0000FF));
    f.draw();
    EXPECT_TRUE(near(f.at(95, 5), 0xFF00FF00));
    EXPECT_TRUE(near(f.at(5, 55), 0xFF0000FF));
}

}  // namespace

namespace {

TEST(RenderTest, DepthAndTurnsDrawInPerspective) {
    struct Case {
        const char* what;
        std::function<rt::DisplayObjectPtr()> build;
        std::vector<std::pair<rt::Point, bool>> painted;
    };
    std::vector<Case> cases = {
        {"half a turn about y mirrors around the pivot",
         [] {
             auto pivot = std::make_shared<rt::Sprite>();
             pivot->setX(50);
             pivot->addChild(box(0, 0, 40, 20, 0xFF0000));
             pivot->setRotationY(180);
             return pivot;
         },
         {{{30, 10}, true}, {{60, 10}, false}}},
        {"turns of nested objects add up",
         [] {
             auto pivot = std::make_shared<rt::Sprite>();
             pivot->setX(50);
             pivot->setRotationY(90);
             auto inner = std::make_shared<rt::Sprite>();
             inner->setRotationY(90);
             inner->addChild(box(0, 0, 40, 20, 0xFF0000));
             pivot->addChild(inner);
             return pivot;
         },
         {{{30, 10}, true}, {{60, 10}, false}}},
        {"depth of one focal length halves the size about the centre",
         [] {
             auto far = box(-50, -50, 100, 100, 0xFF0000);
             auto holder = std::make_shared<rt::Sprite>();
             holder->addChild(far);
             holder->setX(50);
             holder->setY(50);
             holder->setZ(rt::PerspectiveProjection{}.focalLength(100));
             return holder;
         },
         {{{30, 50}, true}, {{70, 70}, true}, {{20, 50}, false}, {{50, 80}, false}}},
        {"edge-on shows nothing",
         [] {
             auto b = box(10, 10, 50, 50, 0xFF0000);
             b->setRotationX(90);
             return b;
         },
         {{{30, 30}, false}}},
    };
    for (const auto& c : cases) {
        Frame f;
        f.stage->addChild(c.build());
        f.draw();
        for (const auto& [p, painted] : c.painted)
            EXPECT_TRUE(near(f.at(static_cast<int>(p.x), static_cast<int>(p.y)),
                             painted ? 0xFFFF0000 : 0xFFFFFFFF, 8))
                << c.what << " at " << p.x << "," << p.y;
    }
}

}  // namespace

namespace {

TEST(RenderTest, ChangesOutsideTheTreeStillReachTheFrame) {
    Frame f;
    // A mask kept off the display list, and a picture used as a vector fill.
    auto pic = box(0, 0, 60, 60, 0x00FF00);
    auto window = box(0, 0, 20, 20, 0x000000);
    pic->setMask(window);
    auto tile = std::make_shared<rt::BitmapData>(4, 4, true, 0xFF0000FF);
    auto tiled = std::make_shared<rt::Shape>();
    tiled->graphics().beginBitmapFill(tile);
    tiled->graphics().drawRect(70, 70, 20, 20);
    f.stage->addChild(pic);
    f.stage->addChild(tiled);
    f.draw();
    EXPECT_TRUE(near(f.at(10, 10), 0xFF00FF00));
    EXPECT_TRUE(near(f.at(80, 80), 0xFF0000FF));
    window->setX(30);
    tile->fillRect(tile->rect(), 0xFFFF0000);
    EXPECT_FALSE(f.draw().empty());
    EXPECT_TRUE(near(f.at(10, 10), 0xFFFFFFFF));
    EXPECT_TRUE(near(f.at(40, 10), 0xFF00FF00));
    EXPECT_TRUE(near(f.at(80, 80), 0xFFFF0000));
    EXPECT_TRUE(f.draw().empty());
}

}  // namespace

namespace {

TEST(RenderTest, BlendModesCombineWithTheBackground) {
    struct Case {
        rt::BlendMode mode;
        uint32_t expected;
    };
    // A 0x404040 box over a 0x808080 stage.
    std::vector<Case> cases = {
        {rt::BlendMode::Normal, 0xFF404040},     {rt::BlendMode::Layer, 0xFF404040},
        {rt::BlendMode::Add, 0xFFC0C0C0},        {rt::BlendMode::Subtract, 0xFF404040},
        {rt::BlendMode::Multiply, 0xFF202020},   {rt::BlendMode::Screen, 0xFFA0A0A0},
        {rt::BlendMode::Lighten, 0xFF808080},    {rt::BlendMode::Darken, 0xFF404040},
        {rt::BlendMode::Difference, 0xFF404040},
    };
    for (const auto& c : cases) {
        Frame f;
        f.stage->setColor(0x808080);
        auto b = box(10, 10, 20, 20, 0x404040);
        b->setBlendMode(c.mode);
        f.stage->addChild(b);
        f.draw();
        EXPECT_TRUE(near(f.at(20, 20), c.expected, 3)) << static_cast<int>(c.mode);
        EXPECT_TRUE(near(f.at(40, 40), 0xFF808080)) << static_cast<int>(c.mode);
    }
}

TEST(RenderTest, EraseAndAlphaActInsideTheirLayer) {
    Frame f;
    auto layer = std::make_shared<rt::Sprite>();
    layer->setBlendMode(rt::BlendMode::Layer);
    layer->addChild(box(0, 0, 60, 20, 0xFF0000));
    auto eraser = box(0, 0, 20, 20, 0x000000);
    eraser->setBlendMode(rt::BlendMode::Erase);
    auto halfKeep = box(20, 0, 20, 20, 0x000000, 0.5);
    halfKeep->setBlendMode(rt::BlendMode::Alpha);
    layer->addChild(eraser);
    layer->addChild(halfKeep);
    f.stage->addChild(layer);
    // Outside a layer erasing has nothing to act on and draws nothing.
    auto stray = box(70, 0, 20, 20, 0x000000);
    stray->setBlendMode(rt::BlendMode::Erase);
    f.stage->addChild(stray);
    f.draw();
    EXPECT_TRUE(near(f.at(10, 10), 0xFFFFFFFF));  // erased: the stage shows through
    EXPECT_TRUE(near(f.at(30, 10), 0xFFFF8080));  // kept at half alpha
    EXPECT_TRUE(near(f.at(50, 10), 0xFFFF0000));  // untouched
    EXPECT_TRUE(near(f.at(80, 10), 0xFFFFFFFF));
}

}  // namespace

namespace {

// What an opaque picture hides is skipped, and must show again as soon as the picture moves or goes.
TEST(RenderTest, OpaquePicturesHideOnlyWhatTheyCover) {
    Frame f;
    auto under = box(0, 0, 60, 60, 0xFF0000);
    auto cover = std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(100, 40, false, 0xFF00FF00));
    auto faded = std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(20, 20, false, 0xFFFFFFFF));
    faded->setX(50);
    faded->setY(50);
    faded->setAlpha(0.5);
    for (auto o : std::initializer_list<rt::DisplayObjectPtr>{under, cover, faded}) f.stage->addChild(o);
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::tuple<int, int, uint32_t>> pixels;
    };
    const std::vector<Case> cases = {
        {"first frame", [] {},
         {{10, 10, 0xFF00FF00}, {10, 39, 0xFF00FF00}, {10, 40, 0xFFFF0000}, {10, 59, 0xFFFF0000},
          {80, 80, 0xFFFFFFFF}, {55, 55, 0xFFFF8080}, {65, 65, 0xFFFFFFFF}}},
        {"cover moved down", [&] { cover->setY(10); },
         {{10, 5, 0xFFFF0000}, {10, 10, 0xFF00FF00}, {10, 49, 0xFF00FF00}, {10, 50, 0xFFFF0000}}},
        {"cover off whole pixels", [&] { cover->setX(0.5); },
         {{10, 5, 0xFFFF0000}, {50, 30, 0xFF00FF00}, {10, 55, 0xFFFF0000}}},
        {"cover faded", [&] {
             cover->setX(0);
             cover->setAlpha(0.5);
         },
         {{10, 20, 0xFF808000}, {70, 20, 0xFF80FF80}}},
        {"cover gone", [&] { f.stage->removeChild(cover); }, {{10, 20, 0xFFFF0000}, {70, 20, 0xFFFFFFFF}}},
    };
    for (const auto& c : cases) {
        c.change();
        f.draw();
        for (auto [x, y, argb] : c.pixels) EXPECT_TRUE(near(f.at(x, y), argb)) << c.what << " at " << x << "," << y;
    }
    // A full redraw of the same tree gives the same pixels as the changes did.
    rt::BitmapData again(1, 1);
    rt::Renderer fresh;
    fresh.render(*f.stage, again);
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 100; x += 3) ASSERT_TRUE(near(again.getPixel32(x, y), f.at(x, y))) << x << "," << y;
}

// Drawing order must count what a frame passes over: a subtree with nothing to draw, or lying
// outside the changed region, still takes its places, so the opaque picture after it is not taken
// for one drawn later than itself (which would hide it behind its own cover).
TEST(RenderTest, OpaquePictureAfterASkippedSubtreeStillShows) {
    struct Case {
        const char* what;
        std::function<rt::DisplayObjectPtr()> before;
    };
    const std::vector<Case> cases = {
        {"empty containers", [] {
             auto outer = std::make_shared<rt::Sprite>();
             auto inner = std::make_shared<rt::Sprite>();
             inner->addChild(std::make_shared<rt::Sprite>());
             outer->addChild(inner);
             return outer;
         }},
        {"a group off the frame", [] {
             auto outer = std::make_shared<rt::Sprite>();
             outer->setX(500);
             outer->addChild(box(0, 0, 10, 10, 0x0000FF));
             outer->addChild(box(20, 0, 10, 10, 0x0000FF));
             return rt::DisplayObjectPtr(outer);
         }},
    };
    for (const auto& c : cases) {
        Frame f;
        f.stage->addChild(box(0, 0, 100, 100, 0xFF0000));
        f.stage->addChild(c.before());
        auto top = std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(100, 100, false, 0xFF00FF00));
        auto holder = std::make_shared<rt::Sprite>();
        holder->addChild(top);
        f.stage->addChild(holder);
        f.draw();
        EXPECT_TRUE(near(f.at(50, 50), 0xFF00FF00)) << c.what;
    }
}

}  // namespace

namespace {

// A scaled picture that changes every frame is painted straight, and cached again once it holds still;
// either way it lands where its transform puts it and leaves nothing behind where it was.
TEST(RenderTest, AScaledPictureChangingEveryFrameDrawsWhereItIs) {
    Frame f;
    auto pic = std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(10, 10, true, 0xFFFF0000));
    pic->setX(10);
    pic->setY(10);
    pic->setAlpha(0.5);
    f.stage->addChild(pic);
    const double scales[] = {2, 3, 4, 2.5, 2.5, 2.5, 5, 2};
    for (double scale : scales) {
        pic->setScaleX(scale);
        pic->setScaleY(scale);
        f.draw();
        int inside = 10 + static_cast<int>(scale * 10) - 2, outside = 10 + static_cast<int>(scale * 10) + 2;
        EXPECT_TRUE(near(f.at(12, 12), 0xFFFF8080)) << scale;
        EXPECT_TRUE(near(f.at(inside, inside), 0xFFFF8080)) << scale;
        EXPECT_TRUE(near(f.at(outside, outside), 0xFFFFFFFF)) << scale;
        EXPECT_TRUE(near(f.at(8, 8), 0xFFFFFFFF)) << scale;
    }
}

// A scaled picture changing frame after frame is painted straight, which samples it otherwise than
// its picture does at the texels' borders: once it holds still, the frame must be a fresh drawing's
// (drawn again through its picture), also when nothing else on the stage changes.
TEST(RenderTest, AScaledPictureThatHeldStillAfterChangingDrawsAsAFreshDrawing) {
    struct Case {
        const char* change;
        bool smooth, transparent;
        std::function<void(rt::Bitmap&, rt::BitmapData&, int)> apply;
    } cases[] = {
        {"faded", false, false, [](rt::Bitmap& b, rt::BitmapData&, int i) { b.setAlpha(1 - 0.1 * i); }},
        {"faded, smoothed", true, true, [](rt::Bitmap& b, rt::BitmapData&, int i) { b.setAlpha(1 - 0.1 * i); }},
        {"its pixels changed", false, true,
         [](rt::Bitmap&, rt::BitmapData& d, int i) { d.fillRect({double(11 + i), double(12 - i), 3, 3}, 0xFF42A608u); }},
        {"its pixels changed, smoothed", true, false,
         [](rt::Bitmap&, rt::BitmapData& d, int i) { d.fillRect({double(11 + i), double(12 - i), 3, 3}, 0xFF42A608u); }},
        {"scaled", false, false, [](rt::Bitmap& b, rt::BitmapData&, int i) { b.setScaleY(1.3 + 0.1 * i); }},
    };
    for (const auto& c : cases) {
        Frame f;
        auto data = std::make_shared<rt::BitmapData>(34, 16, c.transparent, 0xFFC15F1Du);
        data->fillRect({11, 12, 3, 3}, 0xFF42A608u);
        auto pic = std::make_shared<rt::Bitmap>(data);
        pic->setSmoothing(c.smooth);
        pic->setX(10);
        pic->setY(75);
        pic->setScaleY(1.3);
        f.stage->addChild(pic);
        f.draw();
        for (int i = 1; i <= 3; ++i) {
            c.apply(*pic, *data, i);
            f.draw();
        }
        expectAsAFreshDrawing(f, std::string(c.change) + ", then held still");
        expectAsAFreshDrawing(f, std::string(c.change) + ", then held still a frame more");
    }
}

}  // namespace

namespace {

// Premultiplied pixels of every alpha, with colours up to it; the same for each seed.
std::shared_ptr<rt::BitmapData> noise(int w, int h, bool transparent, uint32_t seed) {
    auto bd = std::make_shared<rt::BitmapData>(w, h, transparent, 0);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bd->data() + static_cast<ptrdiff_t>(y) * bd->stride());
        for (int x = 0; x < w; ++x) {
            auto next = [&] {
                seed = seed * 1664525u + 1013904223u;
                return seed >> 8;
            };
            uint32_t a = transparent ? next() % 256 : 255;
            uint32_t r = next() % (a + 1), g = next() % (a + 1), b = next() % (a + 1);
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    bd->touch();
    return bd;
}

// Cairo painting a picture with its top-left pixel at (x, y) and an opacity, as the renderer did
// for every picture before it composited plain ones itself.
void cairoPaint(cairo_t* cr, const rt::BitmapData& pic, int x, int y, double alpha) {
    auto s = rt::detail::sourceOf(pic);
    cairo_set_source_surface(cr, s.get(), x, y);
    cairo_paint_with_alpha(cr, alpha);
}

// Pictures at whole pixels (opaque and translucent sources, opacities either side of what a byte
// holds, partly off the frame, in a kept group with an opacity, under a mask) give exactly the
// pixels Cairo paints for them, in a whole frame and in frames that redraw several regions.
TEST(RenderTest, PlainPicturesGiveCairosPixelsExactly) {
    rt::StagePtr stage = rt::Stage::create(100, 100);
    auto add = [&](std::shared_ptr<rt::BitmapData> data, double x, double y, double alpha,
                   rt::PixelSnapping snap = rt::PixelSnapping::Auto) {
        auto b = std::make_shared<rt::Bitmap>(std::move(data), snap);
        b->setX(x);
        b->setY(y);
        b->setAlpha(alpha);
        stage->addChild(b);
        return b;
    };
    auto ground = add(noise(100, 100, false, 1), 0, 0, 1);
    auto offLeft = add(noise(30, 20, true, 2), -10, 5, 1);
    auto offCorner = add(noise(30, 30, true, 3), 85, 80, 0.5625);
    auto opaqueFaded = add(noise(20, 20, false, 4), 10, 40, 0.3);
    auto offPixel = add(noise(25, 25, true, 5), 40.4, 40.6, 0.0039);
    auto nearlyWhole = add(noise(20, 20, true, 6), 60, 10, 0.9961, rt::PixelSnapping::Never);
    auto keptGroup = std::make_shared<rt::Sprite>();
    auto inKept = std::make_shared<rt::Bitmap>(noise(20, 15, true, 7));
    keptGroup->addChild(inKept);
    keptGroup->setCacheAsBitmap(true);
    keptGroup->setX(5);
    keptGroup->setY(70);
    keptGroup->setAlpha(0.7);
    stage->addChild(keptGroup);
    auto masked = std::make_shared<rt::Sprite>();
    auto inMasked = std::make_shared<rt::Bitmap>(noise(30, 30, true, 8));
    masked->addChild(inMasked);
    masked->setX(50);
    masked->setY(55);
    auto mask = std::make_shared<rt::Bitmap>(noise(30, 30, true, 9));
    mask->setX(58);
    mask->setY(62);
    stage->addChild(masked);
    stage->addChild(mask);
    masked->setMask(mask);

    auto expected = [&] {
        auto out = std::make_shared<rt::BitmapData>(100, 100, true, 0);
        auto surface = rt::detail::surfaceOf(*out);
        rt::detail::ContextPtr cr(cairo_create(surface.get()));
        for (const auto& b : {ground, offLeft, offCorner, opaqueFaded, offPixel, nearlyWhole})
            cairoPaint(cr.get(), *b->bitmapData(), static_cast<int>(std::round(b->x())),
                       static_cast<int>(std::round(b->y())), b->alpha());
        cairoPaint(cr.get(), *inKept->bitmapData(), static_cast<int>(keptGroup->x()),
                   static_cast<int>(keptGroup->y()), keptGroup->alpha());
        rt::BitmapData layer(100, 100, true, 0), cut(100, 100, true, 0);
        {
            auto ls = rt::detail::surfaceOf(layer), cs = rt::detail::surfaceOf(cut);
            rt::detail::ContextPtr lc(cairo_create(ls.get())), cc(cairo_create(cs.get()));
            cairoPaint(lc.get(), *inMasked->bitmapData(), static_cast<int>(masked->x() + inMasked->x()),
                       static_cast<int>(masked->y() + inMasked->y()), 1);
            cairoPaint(cc.get(), *mask->bitmapData(), static_cast<int>(mask->x()), static_cast<int>(mask->y()), 1);
            cc.reset();
            cairo_surface_flush(cs.get());
            cairo_set_operator(lc.get(), CAIRO_OPERATOR_DEST_IN);
            cairo_set_source_rgba(lc.get(), 0, 0, 0, 1);
            cairo_mask_surface(lc.get(), cs.get(), 0, 0);
            lc.reset();
            cairo_surface_flush(ls.get());
        }
        cairoPaint(cr.get(), layer, 0, 0, 1);
        cr.reset();
        cairo_surface_flush(surface.get());
        return out;
    };
    rt::Renderer renderer;
    rt::BitmapData frame(1, 1);
    auto check = [&](const std::string& what) {
        auto regions = renderer.render(*stage, frame);
        auto want = expected();
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                uint32_t got = reinterpret_cast<const uint32_t*>(frame.data() + y * frame.stride())[x];
                uint32_t cairo = reinterpret_cast<const uint32_t*>(want->data() + y * want->stride())[x];
                if (got != cairo) {
                    ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex << got
                                  << " where Cairo paints " << cairo;
                    return regions;
                }
            }
        return regions;
    };
    check("whole frame");
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"two pictures far apart moved a pixel",
         [&] {
             offLeft->setX(offLeft->x() + 1);
             offCorner->setY(offCorner->y() - 1);
         }},
        {"fades changed in three places",
         [&] {
             opaqueFaded->setAlpha(0.8);
             nearlyWhole->setAlpha(0.001);
             keptGroup->setAlpha(0.25);
         }},
        {"inside the masked group, and a fade far from it",
         [&] {
             inMasked->setX(-3);
             offLeft->setAlpha(0.5);
         }},
        {"the mask moved, and a fade far from it",
         [&] {
             mask->setX(mask->x() - 4);
             offLeft->setAlpha(0.45);
         }},
    };
    for (const auto& c : cases) {
        c.change();
        auto regions = check(c.what);
        EXPECT_GE(regions.size(), 2u) << c.what << ": the frame should redraw regions apart";
    }
}

// A displaced group that changes every frame has its filter's pixels laid straight onto what it is
// drawn on; each such frame must be what a fresh renderer, filtering into a picture, draws.
TEST(RenderTest, AChangingDisplacedGroupDrawsAsAFreshDrawing) {
    struct Case {
        const char* what;
        double x, y;
        bool translucent;   // content with clear and half-clear parts
        bool maskedParent;  // inside a masked group, drawn into its kept picture
        double alpha;       // under 1 the group's own picture is kept and faded
        rt::DisplacementMapMode mode;
        int width = 64, height = 48;  // past the waves' reach up and down by far: painted in bands
    };
    for (const auto& c : std::vector<Case>{
             {"opaque content, wrapped", 10, 12, false, false, 1, rt::DisplacementMapMode::Wrap},
             {"translucent content, clamped", 7, 5, true, false, 1, rt::DisplacementMapMode::Clamp},
             {"over the frame's edge", -20, 55, false, false, 1, rt::DisplacementMapMode::Wrap},
             {"inside a masked group", 15, 9, true, true, 1, rt::DisplacementMapMode::Wrap},
             {"filled outside", 3, 30, true, false, 1, rt::DisplacementMapMode::Color},
             {"faded", 10, 12, false, false, 0.6, rt::DisplacementMapMode::Wrap},
             {"painted in bands, wrapped", 10, -20, true, false, 1, rt::DisplacementMapMode::Wrap, 60, 140},
             {"painted in bands, clamped", 30, 0, false, false, 1, rt::DisplacementMapMode::Clamp, 60, 120},
         }) {
        Frame f;
        auto under = std::make_shared<rt::BitmapData>(100, 100, false, 0xFF203040);
        for (int y = 0; y < 100; y += 6) under->fillRect({0, double(y), 100, 3}, 0xFFC0A080);
        f.stage->addChild(std::make_shared<rt::Bitmap>(under));
        auto water = std::make_shared<rt::Sprite>();
        auto screen = std::make_shared<rt::BitmapData>(c.width, c.height, c.translucent,
                                                       c.translucent ? 0 : 0xFF406080);
        for (int x = 0; x < c.width; x += 5)
            screen->fillRect({double(x), 0, 2, double(c.height)}, c.translucent ? 0x80FF0000 : 0xFFFFEEDD);
        for (int y = 0; y < c.height; y += 9)
            screen->fillRect({0, double(y), double(c.width), 3}, 0xFF102030);
        screen->fillRect({20, 10, 20, 20}, 0xFF00AA00);
        water->addChild(std::make_shared<rt::Bitmap>(screen));
        water->setX(c.x);
        water->setY(c.y);
        water->setAlpha(c.alpha);
        auto map = std::make_shared<rt::BitmapData>(c.width, c.height, true, 0xFF808080);
        water->setFilters({std::make_shared<rt::DisplacementMapFilter>(
            map, rt::Point{2, -3}, rt::BitmapDataChannel::Blue, rt::BitmapDataChannel::Green, 24, -30, c.mode,
            0x336699, 0.5)});
        if (c.maskedParent) {
            auto parent = std::make_shared<rt::Sprite>();
            auto window = box(5, 5, 70, 60, 0xFFFFFF);
            parent->addChild(water);
            parent->addChild(window);
            parent->setMask(window);
            f.stage->addChild(parent);
        } else {
            f.stage->addChild(water);
        }
        auto mover = box(0, 80, 8, 8, 0x00FF00);
        f.stage->addChild(mover);
        for (int frame = 0; frame < 6; ++frame) {
            // New waves every frame, some of the map translucent.
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    auto v = static_cast<uint32_t>((x * 7 + y * 3 + frame * 40) % 256);
                    uint32_t a = (x + y + frame) % 11 == 0 ? 0x80u : 0xFFu;
                    map->setPixel32(x, y, a << 24 | v << 8 | (255 - v));
                }
            water->invalidate();
            mover->setX(frame * 9);  // a dirty region of its own beside the group's
            expectAsAFreshDrawing(f, std::string(c.what) + ", frame " + std::to_string(frame));
        }
    }
}

// Children that neither changed lately nor give the frame anything but their places are passed over
// a run at a time, in collecting, preparing and drawing: whichever child changes next, inside a run or
// next to one, frame after frame or after a rest, each frame must still be a fresh renderer's, on
// the frame and inside a masked layer's picture.
TEST(RenderTest, RunsOfUnchangedChildrenShowEachChangeAsAFreshDrawing) {
    for (bool inLayer : {false, true}) {
        SCOPED_TRACE(inLayer ? "in a masked layer" : "on the stage");
        Frame f;
        f.stage->addChild(box(0, 0, 100, 100, 0x404040));
        auto row = std::make_shared<rt::Sprite>();
        row->setY(10);
        std::vector<rt::DisplayObjectPtr> kids;
        for (int i = 0; i < 30; ++i) {
            // Translucent neighbours overlapping, so that a place or an order gone wrong shows.
            rt::DisplayObjectPtr kid = box(0, (i % 4) * 5, 7, 40, 0x0F2F4Fu * static_cast<uint32_t>(i + 1), 0.6);
            if (i == 15) kid = std::make_shared<rt::Bitmap>(noise(8, 30, false, 3));  // opaque: a cover
            if (i == 7 || i == 18 || i == 22) {
                auto inner = std::make_shared<rt::Bitmap>(noise(6, 12, true, static_cast<uint32_t>(i)));
                inner->setY(20);
                // Turned: a layer holding it is drawn whole again where it changes.
                if (i == 18) inner->setRotation(10);
                std::static_pointer_cast<rt::Sprite>(kid)->addChild(inner);
            }
            kid->setX(i * 3);
            kids.push_back(kid);
            row->addChild(kid);
        }
        auto grandchild = std::static_pointer_cast<rt::Sprite>(kids[7])->getChildAt(0);
        auto masked = std::static_pointer_cast<rt::Sprite>(kids[22])->getChildAt(0);
        auto window = box(60, 30, 4, 4, 0);  // kept off the display list
        if (inLayer) {
            auto layer = std::make_shared<rt::Sprite>();
            layer->addChild(std::make_shared<rt::Bitmap>(noise(100, 70, false, 5)));
            layer->addChild(row);
            auto keep = box(0, 0, 100, 90, 0);
            layer->setMask(keep);
            f.stage->addChild(layer);
            f.stage->addChild(keep);
        } else {
            f.stage->addChild(row);
        }
        auto move = [&](int i, double dx) { kids[static_cast<size_t>(i)]->setX(kids[static_cast<size_t>(i)]->x() + dx); };
        struct Case {
            const char* change;
            std::function<void()> apply;
        } cases[] = {
            {"nothing", [] {}},
            {"one child faded", [&] { kids[10]->setAlpha(0.5); }},
            {"the same child faded again", [&] { kids[10]->setAlpha(0.3); }},
            {"and again", [&] { kids[10]->setAlpha(0.8); }},
            {"it rests", [] {}},
            {"a child inside a run moved", [&] { move(3, 1); }},
            {"a child at each end moved", [&] {
                 move(0, 1);
                 move(29, -1);
             }},
            {"the child faded before moved", [&] { move(10, 2); }},
            {"it is hidden", [&] { kids[10]->setVisible(false); }},
            {"the child after it moved", [&] { move(11, -1); }},
            {"the one after that moved, the other resting", [&] { move(12, 1); }},
            {"a child far after it moved", [&] { move(20, 1); }},
            {"the hidden child shown again", [&] { kids[10]->setVisible(true); }},
            {"a grandchild moved", [&] { grandchild->setX(1); }},
            {"the opaque child moved", [&] { move(15, 1); }},
            {"the opaque child rests, its neighbour moved", [&] { move(16, 1); }},
            {"a picture inside a child masked", [&] { masked->setMask(window); }},
            {"its mask moved, nothing else", [&] { window->setX(62); }},
            {"a neighbour moved", [&] { move(21, 1); }},
            {"the mask taken off", [&] { masked->setMask(nullptr); }},
            {"a child beside the turned picture moved", [&] { move(17, 1); }},
            {"and again", [&] { move(19, -1); }},
            {"the row moved", [&] { row->setX(1); }},
            {"a child moved while the row moves back", [&] {
                 move(5, 1);
                 row->setX(0);
             }},
            {"a child faded out", [&] { kids[25]->setAlpha(0); }},
            {"another moved", [&] { move(26, 1); }},
            {"the faded child back", [&] { kids[25]->setAlpha(1); }},
            {"a child sent to the back", [&] { row->setChildIndex(kids[28], 0); }},
            {"a child moved after that", [&] { move(2, -1); }},
            {"a child removed", [&] { row->removeChild(kids[1]); }},
            {"nine children moved at once", [&] {
                 for (int i = 2; i < 20; i += 2) move(i, 1);
             }},
            {"one of them moved again", [&] { move(4, -1); }},
        };
        for (const auto& c : cases) {
            c.apply();
            expectAsAFreshDrawing(f, c.change);
        }
    }
}

// A changing displaced group of pictures at its origin with plain opacities, over an opaque one, is
// displaced without a picture of it: the filter reads the pictures themselves. Each frame must be
// what a fresh renderer, compositing the group into a picture and filtering that, draws.
TEST(RenderTest, ADisplacedGroupOfPlainPicturesDrawsAsAFreshDrawing) {
    struct Layer {
        bool transparent;
        double alpha;  // the first frame's; each frame after fades it a little more
        bool visible = true;
    };
    struct Case {
        const char* what;
        std::vector<Layer> layers;  // bottom first
        rt::DisplacementMapMode mode;
        int width, height;
        double scaleX = 50, scaleY = 50;
        rt::BitmapDataChannel channelY = rt::BitmapDataChannel::Blue;
        rt::Point mapPoint{};
        int mapWidth = 0, mapHeight = 0;  // 0: the group's size
    };
    using Mode = rt::DisplacementMapMode;
    using Channel = rt::BitmapDataChannel;
    for (const auto& c : std::vector<Case>{
             {"the old screen fading over the new one", {{false, 1}, {true, 0.8}}, Mode::Wrap, 64, 90},
             {"an opaque picture faded over another", {{false, 1}, {false, 0.5}}, Mode::Clamp, 72, 80},
             {"three pictures", {{false, 1}, {true, 1}, {false, 0.3}}, Mode::Wrap, 37, 96, 24, -30, Channel::Green},
             {"hidden below an opaque one, an invisible and a clear one",
              {{true, 1}, {false, 1}, {true, 0.7, false}, {true, 0}, {true, 0.9}}, Mode::Wrap, 50, 70},
             {"a smaller map, moved", {{false, 1}, {true, 0.6}}, Mode::Clamp, 60, 80, 40, 40, Channel::Blue, {5, 7}, 41, 50},
             {"narrower than eight pixels", {{false, 1}, {true, 0.5}}, Mode::Wrap, 5, 60, 6, 6},
             {"moves of half the picture", {{false, 1}, {true, 0.7}}, Mode::Wrap, 80, 100, 100, 90},
             {"a scale of no whole number", {{false, 1}, {true, 0.4}}, Mode::Wrap, 40, 60, 24.5, 30},
         }) {
        Frame f;
        auto under = std::make_shared<rt::BitmapData>(100, 100, false, 0xFF203040);
        for (int y = 0; y < 100; y += 6) under->fillRect({0, double(y), 100, 3}, 0xFFC0A080);
        f.stage->addChild(std::make_shared<rt::Bitmap>(under));
        auto water = std::make_shared<rt::Sprite>();
        std::vector<std::shared_ptr<rt::Bitmap>> pictures;
        uint32_t seed = 3;
        for (const auto& l : c.layers) {
            auto pic = std::make_shared<rt::Bitmap>(noise(c.width, c.height, l.transparent, seed += 10));
            pic->setAlpha(l.alpha);
            pic->setVisible(l.visible);
            water->addChild(pic);
            pictures.push_back(pic);
        }
        water->setX(9);
        water->setY(4);
        int mw = c.mapWidth ? c.mapWidth : c.width, mh = c.mapHeight ? c.mapHeight : c.height;
        auto map = std::make_shared<rt::BitmapData>(mw, mh, true, 0xFF808080);
        water->setFilters({std::make_shared<rt::DisplacementMapFilter>(map, c.mapPoint, Channel::Blue, c.channelY,
                                                                       c.scaleX, c.scaleY, c.mode)});
        f.stage->addChild(water);
        auto mover = box(0, 80, 8, 8, 0x00FF00);
        f.stage->addChild(mover);
        for (int frame = 0; frame < 6; ++frame) {
            // Smooth waves over most of the map (neighbours reading neighbours), a rough strip across
            // it (each pixel reading its own place), a few translucent map pixels.
            for (int y = 0; y < mh; ++y)
                for (int x = 0; x < mw; ++x) {
                    bool rough = std::abs(x - y - frame * 5) < 6;
                    auto v = static_cast<uint32_t>(
                        rough ? (x * 37 + y * 11 + frame * 40) % 256
                              : 128 + 110 * std::sin(x / 9.0 + y / 13.0 + frame) * std::cos(y / 7.0 - frame));
                    uint32_t a = (x * 5 + y * 3 + frame) % 23 == 0 ? 0xC0u : 0xFFu;
                    map->setPixel32(x, y, a << 24 | (255 - v) << 8 | v);
                }
            for (size_t k = 1; k < pictures.size(); ++k) pictures[k]->setAlpha(c.layers[k].alpha * (1 - frame * 0.13));
            water->invalidate();
            mover->setX(frame * 9);  // a dirty region of its own beside the group's
            expectAsAFreshDrawing(f, std::string(c.what) + ", frame " + std::to_string(frame));
        }
    }
}

// A masked layer whose mask keeps all of its box and whose opaque picture fills part of it is taken
// as opaque there: what lies under it is not painted, what it clears is left, what it draws before
// the picture is left out, and it is copied onto the frame. Each change that makes it show what lies under it (a fade, a cut, an erasing child, a
// picture off whole pixels, a blend mode) must show as a fresh renderer draws it.
TEST(RenderTest, AMaskedLayerHidesWhatItsOpaquePictureCoversOnly) {
    Frame f;
    auto under = std::make_shared<rt::Bitmap>(noise(100, 100, false, 7));
    auto strip = box(0, 60, 100, 30, 0x806040);
    auto layer = std::make_shared<rt::Sprite>();
    // Its own drawing and a child before its opaque picture are painted over where that lies.
    layer->graphics().beginFill(0x60A020, 0.8);
    layer->graphics().drawRect(0, 0, 100, 65);
    layer->graphics().endFill();
    auto back = box(0, 0, 100, 40, 0x203040);
    // Its opaque picture spans the frame from the top, so that what lies under it is cut to a band.
    auto scene = std::make_shared<rt::Bitmap>(noise(100, 60, false, 11));
    // ... and so is the drawing of the container it lies in.
    auto holder = box(0, 0, 100, 62, 0xA02060, 0.7);
    holder->addChild(scene);
    auto item = std::make_shared<rt::Bitmap>(noise(20, 20, true, 13));
    item->setX(30);
    item->setY(30);
    auto beside = std::make_shared<rt::Bitmap>(noise(30, 10, true, 17));
    beside->setX(60);
    beside->setY(55);
    for (auto o : std::initializer_list<rt::DisplayObjectPtr>{back, holder, item, beside}) layer->addChild(o);
    // The mask keeps all of the layer's box, and nothing below it.
    auto window = box(0, 0, 100, 70, 0x000000);
    layer->setMask(window);
    auto top = std::make_shared<rt::Bitmap>(noise(10, 10, true, 19));
    top->setX(40);
    top->setY(5);
    for (auto o : std::initializer_list<rt::DisplayObjectPtr>{under, strip, layer, window, top}) f.stage->addChild(o);
    auto eraser = box(35, 15, 10, 10, 0xFFFFFF);
    eraser->setBlendMode(rt::BlendMode::Erase);
    struct Case {
        const char* change;
        std::function<void()> apply;
    } cases[] = {
        {"nothing", [] {}},
        {"a picture in it faded", [&] { item->setAlpha(0.4); }},
        {"moved a pixel", [&] { item->setX(31); }},
        {"what lies under it changed", [&] { under->setY(1); }},
        {"the layer faded", [&] { layer->setAlpha(0.5); }},
        {"a picture in the faded layer moved", [&] { item->setX(32); }},
        {"shown whole again", [&] { layer->setAlpha(1); }},
        {"its mask cuts it", [&] { window->setScaleX(0.5); }},
        {"a picture in the cut layer moved", [&] { item->setX(33); }},
        {"its mask keeps all again", [&] { window->setScaleX(1); }},
        {"a child erasing what lies under it", [&] { layer->addChild(eraser); }},
        {"a picture beside the eraser moved", [&] { item->setX(34); }},
        {"the eraser gone", [&] { layer->removeChild(eraser); }},
        {"a picture where it is not opaque moved", [&] { beside->setX(65); }},
        {"its opaque picture off whole pixels", [&] { scene->setX(0.5); }},
        {"back on whole pixels", [&] { scene->setX(0); }},
        {"its opaque picture moved past its mask", [&] { scene->setY(20); }},
        {"a picture in it moved again", [&] { item->setX(30); }},
        {"its opaque picture back", [&] { scene->setY(0); }},
        {"the layer multiplying", [&] { layer->setBlendMode(rt::BlendMode::Multiply); }},
        {"a picture in the multiplying layer moved", [&] { item->setX(30); }},
        {"plain again", [&] { layer->setBlendMode(rt::BlendMode::Normal); }},
        {"the layer moved from its mask", [&] { layer->setX(3); }},
        {"a picture in it moved once more", [&] { item->setX(31); }},
        {"its opaque picture gone", [&] { holder->removeChild(scene); }},
        {"a picture in it moved last", [&] { item->setY(31); }},
    };
    for (const auto& c : cases) {
        c.apply();
        expectAsAFreshDrawing(f, c.change);
        // A fresh renderer leaves out the same, so the frame is also compared with a drawing that
        // keeps nothing and leaves nothing out.
        rt::BitmapData whole(100, 100, false, 0xFFFFFFFF);
        rt::Renderer::drawObject(*f.stage, whole, rt::Matrix{});
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (f.at(x, y) != whole.getPixel32(x, y)) {
                    ADD_FAILURE() << c.change << ": pixel " << x << "," << y << " is " << std::hex << f.at(x, y)
                                  << " where the plain drawing has " << whole.getPixel32(x, y);
                    y = 100;
                    break;
                }
    }
}

}  // namespace
