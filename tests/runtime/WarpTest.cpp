// The warp's own loops for turned pictures: rows of a turn about the x axis against pixman's bilinear
// composite of the same scale, and the columns of a turn about the y axis, done eight at a time,
// against the same columns done one at a time, and through the picture kept transposed, against
// pixman's rows of the transposed turn, pixel for pixel.
#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "display/CairoPixels.h"
#include "display/Warp.h"
#include "rt/display/BitmapData.h"

namespace {

struct RowCase {
    const char* what;
    double unitX, offsetX, offsetY;
    int srcX, n;
    bool opaqueSource, opaqueDest;
};

uint32_t randomPixel(std::mt19937& rng, bool opaque) {
    uint32_t a = opaque ? 255 : rng() % 256;
    // Some fully clear and fully opaque pixels among the translucent ones.
    if (!opaque && rng() % 5 == 0) a = (rng() % 2) * 255;
    auto ch = [&] { return a ? rng() % (a + 1) : 0; };
    return (a << 24) | (ch() << 16) | (ch() << 8) | ch();
}

void fill(rt::BitmapData& pic, std::mt19937& rng, bool opaque) {
    for (int y = 0; y < pic.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pic.data() + static_cast<ptrdiff_t>(y) * pic.stride());
        for (int x = 0; x < pic.width(); ++x) row[x] = randomPixel(rng, opaque);
    }
}

// Compares one row with pixman's; returns the first differing pixel's index, or -1.
int firstDifference(const rt::BitmapData& pic, const RowCase& c, std::mt19937& rng) {
    std::vector<uint32_t> before(static_cast<size_t>(c.n));
    for (auto& p : before) p = randomPixel(rng, c.opaqueDest);
    std::vector<uint32_t> ours = before, theirs = before;
    pixman_transform_t t{};
    t.matrix[0][0] = pixman_double_to_fixed(c.unitX);
    t.matrix[0][2] = pixman_double_to_fixed(c.offsetX);
    t.matrix[1][2] = pixman_double_to_fixed(c.offsetY);
    t.matrix[2][2] = pixman_fixed_1;
    rt::detail::overScaledRow(pic, ours.data(), c.n, c.srcX, t.matrix[0][0], t.matrix[0][2], t.matrix[1][2]);
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, pic.width(), pic.height(),
                                 reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(pic.data())), pic.stride());
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, c.n, 1, theirs.data(), c.n * 4);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
    pixman_image_set_transform(src, &t);
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, c.srcX, 0, 0, 0, 0, 0, c.n, 1);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    for (int i = 0; i < c.n; ++i)
        if (ours[static_cast<size_t>(i)] != theirs[static_cast<size_t>(i)]) return i;
    return -1;
}

TEST(WarpTest, EachRowOfATurnAboutTheXAxisIsBlendedAsPixmanBlendsIt) {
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
    // Eight pixels at a time (where the processor can) and four at a time.
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "eight at a time" : "four at a time");
        rt::detail::useWideLoops(wide);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(firstDifference(c.opaqueSource ? opaque : translucent, c, rng), -1);
        }
        // And a sweep of scales, offsets and rows around the picture.
        std::uniform_real_distribution<double> scale(0.2, 3.0), across(-12, 40), down(-2, 11);
        for (int k = 0; k < 400; ++k) {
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
            EXPECT_EQ(firstDifference(c.opaqueSource ? opaque : translucent, c, rng), -1);
            if (HasFailure()) break;
        }
    }
    rt::detail::useWideLoops(true);
}

struct TurnCase {
    const char* what;
    double degrees, tx, ty, tz;
    int ox, oy;
    bool opaqueSource;
};

// Picture pixels -> device pixels for the picture turned about its local y axis, moved, and seen
// through a perspective centred on the surface.
void turnedAboutY(const TurnCase& c, double h[9]) {
    const double f = 300, cx = 80, cy = 60, a = c.degrees * M_PI / 180, cs = std::cos(a), sn = std::sin(a);
    const double m[3][4] = {{cs, 0, sn, c.tx}, {0, 1, 0, c.ty}, {-sn, 0, cs, c.tz}};
    const double out[9] = {f * m[0][0] + cx * m[2][0],
                           f * m[0][1] + cx * m[2][1],
                           f * m[0][3] + cx * m[2][3],
                           f * m[1][0] + cy * m[2][0],
                           f * m[1][1] + cy * m[2][1],
                           f * m[1][3] + cy * m[2][3],
                           m[2][0],
                           m[2][1],
                           f + m[2][3]};
    std::copy(out, out + 9, h);
}

TEST(WarpTest, ColumnsOfATurnAboutTheYAxisDoneEightAtATimeAreTheColumnsDoneOneByOne) {
    std::mt19937 rng(13);
    rt::BitmapData translucent(50, 90, true, 0), opaque(50, 90, true, 0);
    fill(translucent, rng, false);
    fill(opaque, rng, true);
    const TurnCase cases[] = {
        {"a little turned, inside the surface", 20, 40, 10, 0, 0, 0, false},
        {"turned steeply, the far edge small", 70, 50, 0, 40, 0, 0, true},
        {"past edge-on, the back seen", 130, 90, 15, 0, 0, 0, false},
        {"partly off the left and top", 35, -5, -40, -20, 0, 0, false},
        {"partly off the right and bottom", 25, 130, 70, 10, 0, 0, true},
        {"the surface offset on the frame", 45, 60, 20, 0, 17, -9, false},
        {"enlarged nearer the eye", 15, 30, -10, -150, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const rt::BitmapData& pic = c.opaqueSource ? opaque : translucent;
        double h[9];
        turnedAboutY(c, h);
        rt::BitmapData under(160, 120, true, 0);
        fill(under, rng, false);
        // Eight columns at a time over the whole surface, the same in strips narrower than eight
        // (whose last columns are lanes left out), and one column at a time.
        auto whole = under.clone(), narrow = under.clone(), single = under.clone();
        {
            auto s = rt::detail::surfaceOf(*whole);
            rt::detail::warpOnto(s.get(), c.ox, c.oy, {{0, 0, 160, 120}}, pic, h);
        }
        {
            std::vector<rt::detail::IRect> strips;
            for (int x = 0, w = 1; x < 160; x += w, w = w % 7 + 1)
                strips.push_back({x, 0, std::min(w, 160 - x), 120});
            auto s = rt::detail::surfaceOf(*narrow);
            rt::detail::warpOnto(s.get(), c.ox, c.oy, strips, pic, h);
        }
        {
            rt::detail::useWideLoops(false);
            auto s = rt::detail::surfaceOf(*single);
            rt::detail::warpOnto(s.get(), c.ox, c.oy, {{0, 0, 160, 120}}, pic, h);
            rt::detail::useWideLoops(true);
        }
        int changed = 0, differing = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                uint32_t a = whole->getPixel32(x, y), b = narrow->getPixel32(x, y),
                         one = single->getPixel32(x, y);
                changed += a != under.getPixel32(x, y);
                if ((a != b || a != one) && differing++ == 0)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << a << ", in strips " << b
                                  << ", a column at a time " << one;
            }
        EXPECT_GT(changed, 500);
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace

// The picture, or a surface, with its rows and columns swapped.
std::shared_ptr<rt::BitmapData> transposed(const rt::BitmapData& pic) {
    auto out = std::make_shared<rt::BitmapData>(pic.height(), pic.width(), true, 0);
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) out->setPixel32(y, x, pic.getPixel32(x, y));
    return out;
}

// The same turn with x and y swapped on both sides (picture, surface, clips, homography), its
// rows left to pixman: what a turn about the y axis must give, still transposed.
std::shared_ptr<rt::BitmapData> swappedTurnByPixman(const rt::BitmapData& under, const rt::BitmapData& pic,
                                                    const double h[9], int ox, int oy,
                                                    const std::vector<rt::detail::IRect>& clips) {
    auto theirs = transposed(under);
    const double swapped[9] = {h[4], h[3], h[5], h[1], h[0], h[2], h[7], h[6], h[8]};
    std::vector<rt::detail::IRect> swappedClips;
    for (const auto& r : clips) swappedClips.push_back({r.y, r.x, r.h, r.w});
    rt::detail::useWideLoops(false);
    auto s = rt::detail::surfaceOf(*theirs);
    rt::detail::warpOnto(s.get(), oy, ox, swappedClips, *transposed(pic), swapped);
    rt::detail::useWideLoops(true);
    return theirs;
}

// `ours` against `theirs` turned back, pixel for pixel (the first difference reported); gives how
// many pixels the turn changed from `under`.
int changedAlikeTransposed(const rt::BitmapData& ours, const rt::BitmapData& theirs, const rt::BitmapData& under) {
    int changed = 0, differing = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            uint32_t a = ours.getPixel32(x, y), b = theirs.getPixel32(y, x);
            changed += a != under.getPixel32(x, y);
            if (a != b && differing++ == 0)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << a << " where the transposed turn has "
                              << b << " (under it " << under.getPixel32(x, y) << ")";
        }
    EXPECT_EQ(differing, 0);
    return changed;
}

struct TransposedCase {
    TurnCase turn;
    std::vector<rt::detail::IRect> clips;
};

// A turn about the y axis through the picture kept transposed is the turn about the x axis of the
// transposed picture onto the transposed surface, as pixman composites its rows, turned back.
TEST(WarpTest, ColumnsOfATurnAboutTheYAxisThroughTheTransposedPictureAreTheTransposedTurnsRows) {
    std::mt19937 rng(31);
    rt::BitmapData translucent(50, 90, true, 0), opaque(50, 90, true, 0);
    fill(translucent, rng, false);
    fill(opaque, rng, true);
    // The surface is 157 wide: the last eight columns of a clip can reach past its edge.
    const int sw = 157, sh = 120;
    std::vector<rt::detail::IRect> strips, bands;
    for (int x = 0, w = 1; x < sw; x += w, w = w % 7 + 1) strips.push_back({x, 0, std::min(w, sw - x), sh});
    for (int y = 0, h = 1; y < sh; y += h, h = h % 11 + 1) bands.push_back({0, y, sw, std::min(h, sh - y)});
    const std::vector<rt::detail::IRect> whole = {{0, 0, sw, sh}}, pieces = {{3, 5, 41, 30}, {60, 50, 90, 70}};
    const TransposedCase cases[] = {
        {{"a little turned, inside the surface", 20, 40, 10, 0, 0, 0, false}, whole},
        {{"turned steeply, the far edge small", 70, 50, 0, 40, 0, 0, true}, whole},
        {{"past edge-on, the back seen", 130, 90, 15, 0, 0, 0, false}, whole},
        {{"partly off the left and top", 35, -5, -40, -20, 0, 0, false}, whole},
        {{"partly off the right and bottom", 25, 130, 70, 10, 0, 0, true}, whole},
        {{"the surface offset on the frame", 45, 60, 20, 0, 17, -9, false}, whole},
        {{"enlarged nearer the eye", 15, 30, -10, -150, 0, 0, false}, whole},
        {{"shrunk far from the eye", 30, 40, 20, 400, 0, 0, false}, whole},
        {{"in strips narrower than eight columns", 40, 50, 10, 0, 0, 0, false}, strips},
        {{"in bands of a few rows", 55, 45, 5, 10, 0, 0, false}, bands},
        {{"in two pieces, offset", 25, 70, 20, -30, -6, 11, true}, pieces},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turn.what);
        const rt::BitmapData& pic = c.turn.opaqueSource ? opaque : translucent;
        double h[9];
        turnedAboutY(c.turn, h);
        rt::BitmapData under(sw, sh, true, 0);
        fill(under, rng, false);
        auto ours = under.clone();
        {
            rt::detail::TransposedPicture kept;
            auto s = rt::detail::surfaceOf(*ours);
            rt::detail::warpOnto(s.get(), c.turn.ox, c.turn.oy, c.clips, pic, h, &kept);
        }
        auto theirs = swappedTurnByPixman(under, pic, h, c.turn.ox, c.turn.oy, c.clips);
        EXPECT_GT(changedAlikeTransposed(*ours, *theirs, under), 300);
    }
}

// Pictures a pixel or a few wide or high, turned about the y axis through one kept transposed copy:
// the copy follows each picture (and its pixels changed in place), and the columns are the
// transposed turn's rows as pixman composites them.
TEST(WarpTest, TinyPicturesTurnedThroughAKeptTransposedCopyAreTheTransposedTurnsRows) {
    std::mt19937 rng(7);
    const int sw = 97, sh = 64;
    const std::vector<rt::detail::IRect> whole = {{0, 0, sw, sh}};
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {1, 40}, {40, 1}, {3, 9}, {9, 3}, {8, 8}, {17, 2}, {2, 17}};
    rt::detail::TransposedPicture kept;
    std::unique_ptr<rt::BitmapData> pic;
    for (const auto& size : sizes)
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + (pass ? ", changed" : ""));
            if (pass == 0) pic = std::make_unique<rt::BitmapData>(size.w, size.h, true, 0);
            fill(*pic, rng, false);
            pic->touch();
            // Scaled up, so that even a one-pixel picture covers several columns.
            TurnCase turn{"tiny", 35, 30, 10, 0, 0, 0, false};
            double h[9];
            turnedAboutY(turn, h);
            const double up[9] = {h[0] * 20 / size.w, h[1] * 20 / size.h, h[2], h[3] * 20 / size.w,
                                  h[4] * 20 / size.h, h[5], h[6] * 20 / size.w, h[7] * 20 / size.h, h[8]};
            rt::BitmapData under(sw, sh, true, 0);
            fill(under, rng, false);
            auto ours = under.clone();
            {
                auto s = rt::detail::surfaceOf(*ours);
                rt::detail::warpOnto(s.get(), 0, 0, whole, *pic, up, &kept);
            }
            auto theirs = swappedTurnByPixman(under, *pic, up, 0, 0, whole);
            EXPECT_GT(changedAlikeTransposed(*ours, *theirs, under), 0);
        }
}
