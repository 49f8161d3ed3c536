// The rows of a picture turned about the x axis are blended by the runtime's own loop; pixman's
// bilinear composite of the same scale is the reference, pixel for pixel.
#include <gtest/gtest.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <vector>

#include "display/Warp.h"
#include "rt/display/BitmapData.h"

namespace {

// Feeds one random picture, one random destination row and one set of fixed-point scale and
// offsets to both overScaledRow and pixman, and demands identical pixels. Each case describes a
// single row; firstDifference blends it both ways, and the test runs a table of edge positions
// before a random sweep. A single generator supplies pictures, destinations and sweep values in
// sequence, so adding or reordering a case changes the data that later ones see.
struct RowCase {
    const char* what;
    double unitX, offsetX, offsetY;
    int srcX, n;
    bool opaqueSource, opaqueDest;
};

// Colours are premultiplied, as pixman's a8r8g8b8 expects: no channel exceeds alpha. With a = 128
// each channel falls in 0 to 128, and with a = 0 the whole pixel is zero.
uint32_t randomPixel(std::mt19937& rng, bool opaque) {
    uint32_t a = opaque ? 255 : rng() % 256;
    // Some fully clear and fully opaque pixels among the translucent ones.
    if (!opaque && rng() % 5 == 0) a = (rng() % 2) * 255;
    auto ch = [&] { return a ? rng() % (a + 1) : 0; };
    return (a << 24) | (ch() << 16) | (ch() << 8) | ch();
}

void fill(rt::BitmapData& pic, std::mt19937& rng, bool opaque) {
    for (int y = 0; y < pic.height(); ++y) {
        // The stride counts bytes, so the row offset is added to the byte pointer before the cast
        // to 32-bit pixels.
        auto* row = reinterpret_cast<uint32_t*>(pic.data() + static_cast<ptrdiff_t>(y) * pic.stride());
        for (int x = 0; x < pic.width(); ++x) row[x] = randomPixel(rng, opaque);
    }
}

// Compares one row with pixman's; returns the first differing pixel's index, or -1.
int firstDifference(const rt::BitmapData& pic, const RowCase& c, std::mt19937& rng) {
    std::vector<uint32_t> before(static_cast<size_t>(c.n));
    for (auto& p : before) p = randomPixel(rng, c.opaqueDest);
    // Blending reads the destination, so both sides must start from the same pixels.
    std::vector<uint32_t> ours = before, theirs = before;
    pixman_transform_t t{};
    // Converting to 16.16 once and passing the same integers to both sides keeps rounding of the
    // inputs out of the comparison.
    t.matrix[0][0] = pixman_double_to_fixed(c.unitX);
    t.matrix[0][2] = pixman_double_to_fixed(c.offsetX);
    // matrix[1][1] stays zero, so offsetY alone picks the source height. Pixel centres lie at
    // halves: 3.3 falls 0.8 of the way from row 2 to row 3, while 5.5 is exactly row 5.
    t.matrix[1][2] = pixman_double_to_fixed(c.offsetY);
    t.matrix[2][2] = pixman_fixed_1;
    rt::detail::overScaledRow(pic, ours.data(), c.n, c.srcX, t.matrix[0][0], t.matrix[0][2], t.matrix[1][2]);
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, pic.width(), pic.height(),
                                 reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(pic.data())), pic.stride());
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, c.n, 1, theirs.data(), c.n * 4);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Samples outside the picture count as transparent, so edge pixels fade out and rows wholly
    // above or below it leave the destination unchanged.
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
    pixman_image_set_transform(src, &t);
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, c.srcX, 0, 0, 0, 0, 0, c.n, 1);
    // Releases only the image objects; the pixels still belong to the picture and the vector.
    pixman_image_unref(src);
    pixman_image_unref(dst);
    for (int i = 0; i < c.n; ++i)
        if (ours[static_cast<size_t>(i)] != theirs[static_cast<size_t>(i)]) return i;
    return -1;
}

TEST(WarpRowTest, EachRowIsBlendedAsPixmanBlendsIt) {
    std::mt19937 rng(29);
    rt::BitmapData translucent(37, 9, true, 0), opaque(37, 9, true, 0);
    fill(translucent, rng, false);
    fill(opaque, rng, true);
    const RowCase cases[] = {
        {"unscaled, between two rows", 1, 0, 3.3, 0, 37, false, false},
        {"magnified, from left of the picture to right of it", 0.37, -3.2, 4.71, 0, 120, false, true},
        {"shrunk, the top row's upper half", 2.7, 1.1, 0.2, 0, 16, true, false},
        {"the bottom row's lower half", 1.3, 0.4, 8.9, 2, 30, false, false},
        {"exactly on a row", 0.8, 0.25, 5.5, 0, 48, true, true},
        {"on the last row exactly", 1, 0, 8.5, 0, 37, false, false},
        {"above the picture", 1, 0, -0.6, 0, 37, false, false},
        {"far below the picture", 1, 0, 14, 0, 37, true, false},
        {"starting one pixel left of it", 1, -1, 2.6, 0, 40, false, false},
        {"past its right edge only", 1.0001, 30, 6.1, 5, 20, false, true},
        {"an offset start column", 0.6, -7.3, 1.9, 11, 70, true, false},
        {"a short row", 1.7, 3.3, 2.2, 0, 3, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // EXPECT lets the remaining table cases run after a mismatch, whereas the sweep's ASSERT
        // stops at its first.
        EXPECT_EQ(firstDifference(c.opaqueSource ? opaque : translucent, c, rng), -1);
    }
    // And a sweep of scales, offsets and rows around the picture.
    std::uniform_real_distribution<double> scale(0.2, 3.0), across(-12, 40), down(-2, 11);
    for (int k = 0; k < 400; ++k) {
        // Braced initialisers are evaluated left to right, which fixes the order of the draws from
        // the generator.
        RowCase c{"sweep",
                  scale(rng),
                  across(rng),
                  down(rng),
                  static_cast<int>(rng() % 9),
                  1 + static_cast<int>(rng() % 90),
                  rng() % 2 == 0,
                  rng() % 2 == 0};
        SCOPED_TRACE(::testing::Message()
                     << "sweep " << k << ": scale " << c.unitX << ", offsets " << c.offsetX << ", "
                     << c.offsetY << ", from " << c.srcX << ", " << c.n << " pixels");
        ASSERT_EQ(firstDifference(c.opaqueSource ? opaque : translucent, c, rng), -1);
    }
}

}  // namespace
