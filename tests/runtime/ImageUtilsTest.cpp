/*
 * Checks ImageUtils resizing, cropping and region copying by reading single pixels of a
 * two-coloured picture. Where red meets blue in a result shows how the source was scaled, shifted
 * or cut, and null results mark requests that yield no picture.
 */
#include <gtest/gtest.h>

#include "rt/util/ImageUtils.h"

namespace {

// A 40x20 picture: left half red, right half blue, so placement and proportions show in pixels.
rt::BitmapDataPtr twoColours() {
    auto pic = std::make_shared<rt::BitmapData>(40, 20, true, 0xFFFF0000);
    pic->fillRect({20, 0, 20, 20}, 0xFF0000FF);
    return pic;
}

TEST(ImageUtilsTest, StylesTable) {
    auto pic = twoColours();
    struct Probe {
        int x, y;
        uint32_t argb;
    };
    // The expected size is kept apart from the requested one because ConstrainProportions returns
    // only the scaled picture: 20x20 asked, 20x10 given. Center keeps the full 20x20 and leaves 5
    // clear rows above and below.
    struct Case {
        const char* what;
        rt::ResizeStyle style;
        int width, height;
        int outWidth, outHeight;
        std::vector<Probe> probes;
    };
    // For "constrain upward" the scale is min(200/40, 50/20) = 2.5, giving 100x50, so this style
    // enlarges too. Stretch scales each axis alone, 0.25 across and 1.5 down, which puts the
    // colour border at x = 5.
    const std::vector<Case> cases = {
        // 40x20 into 20x20: scale 0.5, the picture 20x10.
        {"constrain",
         rt::ResizeStyle::ConstrainProportions,
         20,
         20,
         20,
         10,
         {{2, 5, 0xFFFF0000}, {17, 5, 0xFF0000FF}}},
        {"centre",
         rt::ResizeStyle::Center,
         20,
         20,
         20,
         20,
         {{10, 1, 0x00000000}, {2, 10, 0xFFFF0000}, {17, 10, 0xFF0000FF}, {10, 18, 0x00000000}}},
        // scale 2 (the larger): 80x40 cut to 20x40 around the middle, where red meets blue.
        {"crop",
         rt::ResizeStyle::Crop,
         20,
         40,
         20,
         40,
         {{2, 20, 0xFFFF0000}, {17, 20, 0xFF0000FF}, {2, 1, 0xFFFF0000}}},
        {"stretch", rt::ResizeStyle::Stretch, 10, 30, 10, 30, {{1, 29, 0xFFFF0000}, {8, 0, 0xFF0000FF}}},
        {"constrain upward",
         rt::ResizeStyle::ConstrainProportions,
         200,
         50,
         100,
         50,
         {{10, 40, 0xFFFF0000}, {90, 10, 0xFF0000FF}}},
    };
    for (const auto& c : cases) {
        auto out = rt::ImageUtils::resize(*pic, c.width, c.height, c.style, false);
        ASSERT_TRUE(out) << c.what;
        EXPECT_EQ(out->width(), c.outWidth) << c.what;
        EXPECT_EQ(out->height(), c.outHeight) << c.what;
        for (const auto& p : c.probes)
            EXPECT_EQ(out->getPixel32(p.x, p.y), p.argb) << c.what << " at " << p.x << "," << p.y;
    }
    EXPECT_EQ(pic->getPixel32(30, 10), 0xFF0000FFu);  // the source is untouched
}

TEST(ImageUtilsTest, EmptySourceOrTargetGivesNull) {
    auto pic = twoColours();
    auto empty = std::make_shared<rt::BitmapData>(0, 0);
    EXPECT_EQ(rt::ImageUtils::resize(*pic, 0, 10, rt::ResizeStyle::Stretch), nullptr);
    EXPECT_EQ(rt::ImageUtils::resize(*pic, 10, -1, rt::ResizeStyle::Center), nullptr);
    EXPECT_EQ(rt::ImageUtils::resize(*empty, 10, 10, rt::ResizeStyle::Crop), nullptr);
    // Both sides are positive here, yet the width is beyond what resize accepts, so it also gives
    // null.
    EXPECT_EQ(rt::ImageUtils::resize(*pic, 100000, 10, rt::ResizeStyle::Stretch), nullptr);
}

TEST(ImageUtilsTest, CropIsCutToTheSource) {
    auto pic = twoColours();
    // Covers x 15..24 and y -5..4; the rows above the picture are dropped, leaving 10x5. Column 0
    // is source x 15 (red) and column 9 is source x 24 (blue).
    auto part = rt::ImageUtils::crop(*pic, {15, -5, 10, 10});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->width(), 10);
    EXPECT_EQ(part->height(), 5);
    EXPECT_EQ(part->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(part->getPixel32(9, 4), 0xFF0000FFu);
    EXPECT_EQ(rt::ImageUtils::crop(*pic, {50, 0, 10, 10}), nullptr);

    rt::BitmapData target(10, 10, true, 0x00000000);
    // Source columns 18..21 land on target columns 3..6, two red and then two blue. The pixel at
    // (2, 2), just outside, must keep its old value.
    rt::ImageUtils::copyRegion(*pic, {18, 0, 4, 4}, target, {3, 3});
    EXPECT_EQ(target.getPixel32(3, 3), 0xFFFF0000u);
    EXPECT_EQ(target.getPixel32(6, 6), 0xFF0000FFu);
    EXPECT_EQ(target.getPixel32(2, 2), 0x00000000u);
}

}  // namespace
