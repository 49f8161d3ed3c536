// Filters over small pictures: blur reach by quality, colour matrix, convolution, displacement, glow.
#include <gtest/gtest.h>

#include <cstdlib>

#include "rt/display/BitmapData.h"
#include "rt/display/BlurFilter.h"
#include "rt/display/ColorMatrixFilter.h"
#include "rt/display/ConvolutionFilter.h"
#include "rt/display/DisplacementMapFilter.h"
#include "rt/display/DropShadowFilter.h"
#include "rt/display/GlowFilter.h"

namespace {

uint32_t alphaAt(const rt::BitmapData& b, int x, int y) { return b.getPixel32(x, y) >> 24; }

std::shared_ptr<rt::BitmapData> dot(int size) {
    auto pic = std::make_shared<rt::BitmapData>(size, size, true, 0);
    pic->setPixel32(size / 2, size / 2, 0xFF000000);
    return pic;
}

std::shared_ptr<rt::BitmapData> runPtr(const rt::BitmapFilter& f, const rt::BitmapData& src) {
    auto out = std::make_shared<rt::BitmapData>(src.width(), src.height(), true, 0);
    f.apply(src, *out);
    return out;
}

TEST(FilterTest, BlurSpreadsFartherWithQuality) {
    auto src = dot(31);
    auto lowPtr = runPtr(rt::BlurFilter(5, 5, 1), *src);
    const rt::BitmapData& low = *lowPtr;
    auto highPtr = runPtr(rt::BlurFilter(5, 5, 3), *src);
    const rt::BitmapData& high = *highPtr;
    EXPECT_GT(alphaAt(low, 17, 15), 0u);
    EXPECT_EQ(alphaAt(low, 19, 15), 0u);  // one pass reaches half the box
    EXPECT_GT(alphaAt(high, 19, 15), 0u);
    EXPECT_LT(alphaAt(low, 15, 15), 255u);
    // Symmetric around the source pixel.
    EXPECT_EQ(alphaAt(high, 12, 15), alphaAt(high, 18, 15));
    EXPECT_EQ(alphaAt(high, 15, 12), alphaAt(high, 15, 18));
    auto nonePtr = runPtr(rt::BlurFilter(0, 0, 3), *src);
    const rt::BitmapData& none = *nonePtr;
    EXPECT_EQ(none.getPixel32(15, 15), 0xFF000000u);
    EXPECT_EQ(rt::BlurFilter(5, 5, 3).margin().width, 9);
}

TEST(FilterTest, ShadowMarginFollowsTheOffset) {
    rt::DropShadowFilter right(10, 0, 0, 1, 4, 4, 1, 1);
    rt::Rectangle m = right.margin();
    EXPECT_EQ(m.x, 2);       // left: the blur only
    EXPECT_EQ(m.width, 12);  // right: blur and distance
    EXPECT_EQ(rt::DropShadowFilter(10, 0, 0, 1, 4, 4, 1, 1, true).margin(), (rt::Rectangle{}));
}

TEST(FilterTest, GlowSurroundsTheShapeAndKeepsIt) {
    rt::BitmapData src(21, 21, true, 0);
    src.fillRect({8, 8, 5, 5}, 0xFF0000FF);
    auto outPtr = runPtr(rt::GlowFilter(0xFF0000, 1, 6, 6, 2, 1), src);
    const rt::BitmapData& out = *outPtr;
    EXPECT_EQ(out.getPixel32(10, 10), 0xFF0000FFu);
    uint32_t halo = out.getPixel32(6, 10);
    EXPECT_GT(halo >> 24, 0u);
    EXPECT_EQ((halo >> 16) & 0xFF, 0xFFu);  // red, straight colour
    EXPECT_EQ(alphaAt(out, 0, 0), 0u);
}

TEST(FilterTest, SaturationZeroMakesGrey) {
    rt::BitmapData src(2, 1, true, 0);
    src.setPixel32(0, 0, 0xFFFF0000);
    src.setPixel32(1, 0, 0x8000FF00);
    auto greyPtr = runPtr(rt::ColorMatrixFilter(rt::ColorMatrixFilter::saturation(0)), src);
    const rt::BitmapData& grey = *greyPtr;
    uint32_t r = grey.getPixel32(0, 0);
    EXPECT_EQ(r >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<double>((r >> 16) & 0xFF), 0.3086 * 255, 1.5);
    EXPECT_EQ((r >> 16) & 0xFF, r & 0xFF);
    EXPECT_NEAR(static_cast<double>(grey.getPixel32(1, 0) >> 24), 0x80, 1);
    auto samePtr = runPtr(rt::ColorMatrixFilter(rt::ColorMatrixFilter::saturation(1)), src);
    const rt::BitmapData& same = *samePtr;
    EXPECT_EQ(same.getPixel32(0, 0), 0xFFFF0000u);
}

TEST(FilterTest, ConvolutionWeighsNeighboursWithEdgesRepeated) {
    rt::BitmapData src(5, 5, true, 0xFF323232);
    src.setPixel32(2, 2, 0xFF000000);
    // The ripple's spreading kernel: eight neighbours, the centre left out, divided by 3.
    rt::ConvolutionFilter spread(3, 3, {0.5, 1, 0.5, 1, 0, 1, 0.5, 1, 0.5}, 3, 0, true, true);
    auto outPtr = runPtr(spread, src);
    const rt::BitmapData& out = *outPtr;
    EXPECT_EQ(out.getPixel32(0, 0), 0xFF646464u);  // 6 x 50 / 3, edges repeated
    EXPECT_EQ(out.getPixel32(2, 2), 0xFF646464u);  // its own black does not count
    EXPECT_EQ(out.getPixel32(2, 1), 0xFF535353u);  // a black neighbour of weight 1: 5 x 50 / 3
    rt::ConvolutionFilter outsideBlack(3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0, true, false, 0x000000, 1);
    EXPECT_LT(runPtr(outsideBlack, src)->getPixel32(0, 0) & 0xFF, 0x32u);
}

TEST(FilterTest, DisplacementMovesPixelsByTheMap) {
    rt::BitmapData src(4, 1, true, 0);
    for (int x = 0; x < 4; ++x) src.setPixel32(x, 0, 0xFF000000u | static_cast<uint32_t>(x + 1));
    auto map = std::make_shared<rt::BitmapData>(4, 1, false, 0xC08080);  // red 192: one step right
    map->setPixel32(0, 0, 0xFF808080);                                   // 128: stays
    rt::DisplacementMapFilter f(map, {}, rt::BitmapDataChannel::Red, rt::BitmapDataChannel::Blue, 4, 4,
                                rt::DisplacementMapMode::Color, 0x00FF00, 1);
    auto outPtr = runPtr(f, src);
    const rt::BitmapData& out = *outPtr;
    EXPECT_EQ(out.getPixel32(0, 0), 0xFF000001u);
    EXPECT_EQ(out.getPixel32(1, 0), 0xFF000003u);
    EXPECT_EQ(out.getPixel32(2, 0), 0xFF000004u);
    EXPECT_EQ(out.getPixel32(3, 0), 0xFF00FF00u);  // reads past the edge: the fill colour
    f.mode = rt::DisplacementMapMode::Wrap;
    EXPECT_EQ(runPtr(f, src)->getPixel32(3, 0), 0xFF000001u);
}

TEST(FilterTest, ApplyFilterWritesIntoThePictureAtThePoint) {
    rt::BitmapData src(3, 3, true, 0xFFFF0000);
    rt::BitmapData dst(6, 6, true, 0);
    dst.applyFilter(src, src.rect(), {3, 3}, rt::ColorMatrixFilter(rt::ColorMatrixFilter::saturation(0)));
    EXPECT_EQ(dst.getPixel32(0, 0), 0u);
    EXPECT_EQ(dst.getPixel32(4, 4) >> 24, 0xFFu);
    EXPECT_EQ((dst.getPixel32(4, 4) >> 16) & 0xFF, dst.getPixel32(4, 4) & 0xFF);
}

}  // namespace
