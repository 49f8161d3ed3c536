// Vector drawing: what counts as a hit, the bounds lines add, and fills as drawn.
#include <gtest/gtest.h>

#include <cairo.h>

#include <functional>
#include <random>

#include "display/CairoPixels.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Shape.h"

namespace {

// Several of the outside points lie within the figure's bounding box, so a test against the box
// alone would not pass. A new shape for each case keeps one figure out of the next.
TEST(DisplayGraphicsTest, HitsFollowTheFiguresAndLines) {
    struct Case {
        const char* what;
        void (*draw)(rt::Graphics&);
        rt::Point inside, outside;
    };
    // The corner misses (2, 2) because with a radius of 20 the point is about 25.5 from the
    // corner's centre at (20, 20). For the ellipse, 45/50 squared plus 15/20 squared comes to
    // about 1.37, more than 1, so (5, 5) is out.
    std::vector<Case> cases = {
        {"round rectangle corner",
         [](rt::Graphics& g) {
             g.beginFill(0);
             g.drawRoundRect(0, 0, 100, 100, 40);
         },
         {50, 2},
         {2, 2}},
        {"ellipse",
         [](rt::Graphics& g) {
             g.beginFill(0);
             g.drawEllipse(0, 0, 100, 40);
         },
         {50, 20},
         {5, 5}},
        {"line without fill",
         [](rt::Graphics& g) {
             g.lineStyle(4, 0xFF0000);
             g.moveTo(0, 10);
             g.lineTo(100, 10);
         },
         {50, 11.5},
         {50, 15}},
        {"hole drawn inside a fill",
         [](rt::Graphics& g) {
             g.beginFill(0);
             g.drawRect(0, 0, 100, 100);
             // Both rectangles belong to one fill, so a point inside both counts as out: the
             // overlap is a hole, not a second layer.
             g.drawRect(25, 25, 50, 50);
         },
         {10, 10},
         {50, 50}},
        {"triangle from lines, closed by the fill",
         [](rt::Graphics& g) {
             // An alpha of 0 still makes a fill that can be hit. Only two sides are drawn; the
             // fill adds the third, from (0, 100) back to the start. The slanted side is x + y =
             // 100, so (20, 20) with 40 is in and (80, 80) with 160 is out.
             g.beginFill(0, 0);
             g.moveTo(0, 0);
             g.lineTo(100, 0);
             g.lineTo(0, 100);
             g.endFill();
         },
         {20, 20},
         {80, 80}},
        {"curve",
         [](rt::Graphics& g) {
             g.beginFill(0);
             g.moveTo(0, 0);
             // The control point pulls the curve but is not on it: halfway along, y is 0.5 * 100 =
             // 50. So (50, 60) is out although it lies within the triangle of the three points.
             g.curveTo(50, 100, 100, 0);
         },
         {50, 40},
         {50, 60}},
    };
    for (const auto& c : cases) {
        rt::Shape s;
        c.draw(s.graphics());
        EXPECT_TRUE(s.graphics().hitTest(c.inside)) << c.what;
        EXPECT_FALSE(s.graphics().hitTest(c.outside)) << c.what;
    }
}

TEST(DisplayGraphicsTest, LinesWidenTheBoundsAndClearEmptiesThem) {
    rt::Shape s;
    s.graphics().lineStyle(10, 0);
    s.graphics().beginFill(0xFFFFFF);
    s.graphics().drawRect(0, 0, 50, 20);
    // The line is centred on the edge, so 5 of its 10 units fall outside: x starts at 0 - 5 and
    // the width is 50 + 10.
    rt::Rectangle b = s.graphics().bounds();
    EXPECT_NEAR(b.x, -5, 0.01);
    EXPECT_NEAR(b.width, 60, 0.01);
    s.graphics().clear();
    EXPECT_TRUE(s.graphics().bounds().isEmpty());
    EXPECT_FALSE(s.graphics().hitTest({10, 10}));
}

TEST(DisplayGraphicsTest, GradientAndBitmapFillsPaint) {
    auto paint = [](rt::Shape& s) {
        rt::BitmapData out(100, 10, true, 0);
        out.draw(s);
        return std::make_pair(out.getPixel32(2, 5), out.getPixel32(97, 5));
    };
    rt::Shape grad;
    grad.graphics().beginGradientFill(rt::GradientType::Linear, {0xFF0000, 0x0000FF}, {1, 1}, {0, 255},
                                      rt::Graphics::createGradientBox(100, 10));
    grad.graphics().drawRect(0, 0, 100, 10);
    auto [left, right] = paint(grad);
    EXPECT_GT((left >> 16) & 0xFF, 0xE0u);
    EXPECT_GT(right & 0xFF, 0xE0u);

    // The tile is one pixel high and is sampled at y 5, so the fill must repeat down as well as
    // across, without being asked to.
    auto tile = std::make_shared<rt::BitmapData>(2, 1, true, 0xFF00FF00);
    tile->setPixel32(1, 0, 0xFF000000);
    rt::Shape tiled;
    tiled.graphics().beginBitmapFill(tile);
    tiled.graphics().drawRect(0, 0, 100, 10);
    auto [even, odd] = paint(tiled);
    EXPECT_EQ(even, 0xFF00FF00u);  // x 2: first pixel of a repeat
    EXPECT_EQ(odd, 0xFF000000u);   // x 97: second pixel
}

// A picture of premultiplied pixels, translucent ones among them unless `opaque`.
std::shared_ptr<rt::BitmapData> speckled(int w, int h, bool opaque, unsigned seed, bool transparent = true) {
    auto pic = std::make_shared<rt::BitmapData>(w, h, transparent, 0);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        // Written straight into the buffer, with the stride giving each row's start, because
        // setPixel32 takes straight colours and could not place chosen premultiplied words or junk
        // alpha.
        auto* row = reinterpret_cast<uint32_t*>(pic->data() + static_cast<ptrdiff_t>(y) * pic->stride());
        for (int x = 0; x < w; ++x) {
            uint32_t a = opaque ? 255 : rng() % 256, p = a << 24;
            // In a premultiplied pixel no colour channel may exceed the alpha: with a = 100 each
            // is drawn from 0 to 100, and with a = 0 all are 0.
            for (int k = 0; k < 3; ++k) p |= (a ? rng() % (a + 1) : 0) << (8 * k);
            // Without alpha the top byte is not read: junk there must not show.
            row[x] = transparent ? p : (p & 0xFFFFFF) | ((rng() % 256) << 24);
        }
    }
    return pic;
}

// A picture laid over a rectangle at whole pixels (a turning page's strip) is copied rather than
// drawn through Cairo: the pixels are Cairo's, and whatever the copy cannot stand for is left to it.
TEST(DisplayGraphicsTest, APictureFillAtWholePixelsIsCopiedAsCairoDrawsIt) {
    auto translucent = speckled(37, 29, false, 1), opaque = speckled(37, 29, true, 2),
         noAlpha = speckled(37, 29, false, 3, false);
    auto fill = [](rt::Graphics& g, std::shared_ptr<rt::BitmapData> pic, rt::Matrix m, rt::Rectangle r,
                   bool repeat = false, bool smooth = true) {
        g.beginBitmapFill(std::move(pic), m, repeat, smooth);
        g.drawRect(r.x, r.y, r.width, r.height);
        g.endFill();
    };
    const rt::Rectangle area{2, 1, 20, 15};
    struct Case {
        const char* what;
        std::function<void(rt::Graphics&)> draw;
        bool copied;
    };
    // A copy needs the picture to cover the whole area, x 2 to 22 and y 1 to 16. Under
    // translation(-15, -13) that reads columns 17 to 37 and rows 14 to 29, ending exactly at the
    // edges of the 37 by 29 picture; -14 would need a row more. Mirrored with an offset of 22, the
    // column is 22 - x and ends at 0, while 21 would reach -1. A quarter turn is left to Cairo
    // too, though it also maps pixels one to one.
    const std::vector<Case> cases = {
        {"unscaled", [&](rt::Graphics& g) { fill(g, translucent, rt::Matrix::translation(-5, -3), area); }, true},
        {"mirrored across", [&](rt::Graphics& g) { fill(g, translucent, {-1, 0, 0, 1, 30, 0}, area); }, true},
        {"mirrored down", [&](rt::Graphics& g) { fill(g, translucent, {1, 0, 0, -1, -4, 20}, area); }, true},
        {"mirrored both ways", [&](rt::Graphics& g) { fill(g, translucent, {-1, 0, 0, -1, 30, 20}, area); }, true},
        {"reaching the picture's first edges", [&](rt::Graphics& g) { fill(g, opaque, {-1, 0, 0, -1, 22, 16}, area); }, true},
        {"reaching its last edges", [&](rt::Graphics& g) { fill(g, translucent, rt::Matrix::translation(-15, -13), area); }, true},
        {"nearest, repeating", [&](rt::Graphics& g) { fill(g, translucent, rt::Matrix::translation(-5, -3), area, true, false); }, true},
        {"a picture without alpha", [&](rt::Graphics& g) { fill(g, noAlpha, {-1, 0, 0, 1, 30, 0}, area); }, true},
        {"an opaque picture over earlier ones",
         [&](rt::Graphics& g) {
             // The last picture is opaque and covers the whole area, so nothing of the two below
             // it shows and copying it alone is enough.
             fill(g, translucent, rt::Matrix::translation(-5, -3), area);
             fill(g, noAlpha, rt::Matrix::translation(0, 0), area);
             fill(g, opaque, {-1, 0, 0, 1, 30, 0}, area);
         },
         true},
        {"a translucent picture over an earlier one",
         [&](rt::Graphics& g) {
             fill(g, opaque, rt::Matrix::translation(-5, -3), area);
             fill(g, translucent, {-1, 0, 0, 1, 30, 0}, area);
         },
         false},
        {"at a fractional offset", [&](rt::Graphics& g) { fill(g, opaque, rt::Matrix::translation(-5.5, -3), area); }, false},
        {"scaled", [&](rt::Graphics& g) { fill(g, opaque, {0.5, 0, 0, 0.5, 0, 0}, area); }, false},
        {"turned", [&](rt::Graphics& g) { fill(g, opaque, {0, 1, -1, 0, 30, 0}, area); }, false},
        {"past the picture's edge", [&](rt::Graphics& g) { fill(g, opaque, rt::Matrix::translation(-18, -3), area); }, false},
        {"a row past its last edge", [&](rt::Graphics& g) { fill(g, opaque, rt::Matrix::translation(-15, -14), area); }, false},
        {"a column before its first, mirrored", [&](rt::Graphics& g) { fill(g, opaque, {-1, 0, 0, 1, 21, 0}, area); }, false},
        {"a row before its first, mirrored", [&](rt::Graphics& g) { fill(g, opaque, {1, 0, 0, -1, -4, 15}, area); }, false},
        {"over less than the area", [&](rt::Graphics& g) { fill(g, opaque, rt::Matrix::translation(-5, -3), {2, 1, 19, 15}); }, false},
        {"over a fractional rectangle", [&](rt::Graphics& g) { fill(g, opaque, rt::Matrix::translation(-5, -3), {2.5, 1, 20, 15}); }, false},
        {"an earlier fill elsewhere",
         [&](rt::Graphics& g) {
             // This fill has another rectangle than the area, which rules out the copy even though
             // the opaque fill after it hides all they share.
             fill(g, opaque, rt::Matrix::translation(-5, -3), {0, 0, 10, 10});
             fill(g, opaque, rt::Matrix::translation(-5, -3), area);
         },
         false},
        {"a colour fill", [&](rt::Graphics& g) { g.beginFill(0xFF0000); g.drawRect(2, 1, 20, 15); g.endFill(); }, false},
        {"with a line",
         [&](rt::Graphics& g) {
             g.lineStyle(1, 0x00FF00);
             fill(g, opaque, rt::Matrix::translation(-5, -3), area);
         },
         false},
    };
    for (const auto& c : cases) {
        rt::Shape shape;
        c.draw(shape.graphics());
        rt::BitmapData copied(20, 15, true, 0);
        ASSERT_EQ(shape.copyContentInto(copied, 2, 1), c.copied) << c.what;
        // A refusal must leave the target untouched, so that drawing the content afterwards still
        // starts from a clear picture.
        if (!c.copied) {
            for (int y = 0; y < 15; ++y)
                for (int x = 0; x < 20; ++x) ASSERT_EQ(copied.getPixel32(x, y), 0u) << c.what << ": left clear";
            continue;
        }
        rt::BitmapData drawn(20, 15, true, 0);
        auto surface = rt::detail::surfaceOf(drawn);
        cairo_t* cr = cairo_create(surface.get());
        cairo_translate(cr, -2, -1);
        shape.graphics().draw(cr);
        cairo_destroy(cr);
        // Cairo may hold drawing back; the flush brings the surface's memory up to date before it
        // is read directly.
        cairo_surface_flush(surface.get());
        for (int y = 0; y < 15; ++y) {
            // Stored premultiplied words are compared rather than getPixel32 results, whose
            // conversion to straight colours could turn two different words into one colour.
            const auto* a = reinterpret_cast<const uint32_t*>(copied.data() + static_cast<ptrdiff_t>(y) * copied.stride());
            const auto* b = reinterpret_cast<const uint32_t*>(drawn.data() + static_cast<ptrdiff_t>(y) * drawn.stride());
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(a[x], b[x]) << c.what << ": pixel " << x << "," << y;
        }
    }
}

}  // namespace
