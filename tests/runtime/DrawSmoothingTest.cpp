// Drawing a display object into a picture honours the draw's smoothing, as drawing a picture does.
#include <gtest/gtest.h>

#include <memory>

#include "TestRuntime.h"
#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Sprite.h"

namespace rt {
namespace {

// A black and a white pixel side by side, drawn 8 times as large: the edge between them is hard,
// unless smoothed.
uint32_t middleOfTheEdge(bool drawSmoothing, bool bitmapSmoothing) {
    auto pixels = std::make_shared<BitmapData>(2, 1, false, 0xFF000000);
    pixels->setPixel32(1, 0, 0xFFFFFFFF);
    auto holder = std::make_shared<Sprite>();
    auto bitmap = std::make_shared<Bitmap>(pixels, PixelSnapping::Never, bitmapSmoothing);
    bitmap->setScaleX(8);
    bitmap->setScaleY(8);
    holder->addChild(bitmap);
    BitmapData out(16, 8, false, 0xFF808080);
    out.draw(*holder, Matrix(), nullptr, nullptr, nullptr, drawSmoothing);
    return out.getPixel32(7, 4);
}

TEST(DrawSmoothingTest, ADrawWithSmoothingSmoothsThePicturesOfTheObjectItDraws) {
    test::TestRuntime runtime;
    struct Case {
        bool drawSmoothing, bitmapSmoothing, blended;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const auto& c : cases) {
        uint32_t pixel = middleOfTheEdge(c.drawSmoothing, c.bitmapSmoothing);
        uint32_t red = (pixel >> 16) & 0xFF;
        bool blended = red > 0x10 && red < 0xF0;
        EXPECT_EQ(blended, c.blended)
            << "draw " << c.drawSmoothing << ", bitmap " << c.bitmapSmoothing << ": " << std::hex << pixel;
    }
}

}  // namespace
}  // namespace rt
