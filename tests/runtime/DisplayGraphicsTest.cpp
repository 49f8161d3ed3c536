// Vector drawing: what counts as a hit, the bounds lines add, and fills as drawn.
#include <gtest/gtest.h>

#include "rt/display/BitmapData.h"
#include "rt/display/Shape.h"

namespace {

TEST(DisplayGraphicsTest, HitsFollowTheFiguresAndLines) {
    struct Case {
        const char* what;
        void (*draw)(rt::Graphics&);
        rt::Point inside, outside;
    };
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
             g.drawRect(25, 25, 50, 50);
         },
         {10, 10},
         {50, 50}},
        {"triangle from lines, closed by the fill",
         [](rt::Graphics& g) {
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

    auto tile = std::make_shared<rt::BitmapData>(2, 1, true, 0xFF00FF00);
    tile->setPixel32(1, 0, 0xFF000000);
    rt::Shape tiled;
    tiled.graphics().beginBitmapFill(tile);
    tiled.graphics().drawRect(0, 0, 100, 10);
    auto [even, odd] = paint(tiled);
    EXPECT_EQ(even, 0xFF00FF00u);  // x 2: first pixel of a repeat
    EXPECT_EQ(odd, 0xFF000000u);   // x 97: second pixel
}

}  // namespace
