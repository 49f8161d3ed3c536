// Filters over small pictures: blur reach by quality, colour matrix, convolution, displacement, glow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "display/CairoPixels.h"
#include "display/Displacement.h"
#include "rt/display/BitmapData.h"
#include "rt/display/BlurFilter.h"
#include "rt/display/ColorMatrixFilter.h"
#include "rt/display/ConvolutionFilter.h"
#include "rt/display/DisplacementMapFilter.h"
#include "rt/display/DropShadowFilter.h"
#include "rt/display/GlowFilter.h"

namespace {

uint32_t alphaAt(const rt::BitmapData& b, int x, int y) { return b.getPixel32(x, y) >> 24; }

// A transparent square with one opaque black pixel in the middle. An odd size gives an exact
// centre: 31 puts it at (15, 15), with 15 pixels on either side.
std::shared_ptr<rt::BitmapData> dot(int size) {
    auto pic = std::make_shared<rt::BitmapData>(size, size, true, 0);
    pic->setPixel32(size / 2, size / 2, 0xFF000000);
    return pic;
}

// The result has the source's size, so whatever a filter would spread past the edges is not in it.
std::shared_ptr<rt::BitmapData> runPtr(const rt::BitmapFilter& f, const rt::BitmapData& src) {
    auto out = std::make_shared<rt::BitmapData>(src.width(), src.height(), true, 0);
    f.apply(src, *out);
    return out;
}

// The dot sits at x = 15. One pass with a box of 5 lights x = 17 but not x = 19, four pixels off;
// three passes get that far, because each one spreads the result of the one before.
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
    // Sizes of zero leave the picture as it was, however many passes are asked for.
    auto nonePtr = runPtr(rt::BlurFilter(0, 0, 3), *src);
    const rt::BitmapData& none = *nonePtr;
    EXPECT_EQ(none.getPixel32(15, 15), 0xFF000000u);
    // The margin grows with the passes: 9 works out as 3 pixels for each of the three.
    EXPECT_EQ(rt::BlurFilter(5, 5, 3).margin().width, 9);
}

// The rectangle holds margins, not a place and a size. At angle 0 the distance of 10 goes wholly
// to the right, so 2 of blur becomes 12 there, while the left side keeps its 2.
TEST(FilterTest, ShadowMarginFollowsTheOffset) {
    rt::DropShadowFilter right(10, 0, 0, 1, 4, 4, 1, 1);
    rt::Rectangle m = right.margin();
    EXPECT_EQ(m.x, 2);       // left: the blur only
    EXPECT_EQ(m.width, 12);  // right: blur and distance
    // An inner shadow falls inside the shape and needs no extra room.
    EXPECT_EQ(rt::DropShadowFilter(10, 0, 0, 1, 4, 4, 1, 1, true).margin(), (rt::Rectangle{}));
}

// The shadow as first written, pixel by pixel in doubles: what the table-driven shadow and the
// whole-number blur must give exactly.
namespace plain {
void blurLine(uint8_t* base, int count, ptrdiff_t step, double size) {
    if (size <= 1 || count == 0) return;
    double half = size / 2;
    int ri = static_cast<int>(std::floor(half));
    double frac = half - ri;
    // An even size leaves no fraction, so the outermost whole pixels become halves instead. Size 4
    // starts with ri = 2 and ends as 0.5, 1, 1, 1, 0.5 over 4; without this step it would be five
    // full pixels over 5.
    if (frac == 0 && ri > 0) {
        ri -= 1;
        frac = 0.5;
    }
    const double norm = 2 * ri + 1 + 2 * frac;
    // The line is overwritten as the loop advances, and later sums still need the unblurred
    // values, hence the copy.
    std::vector<int> v(count);
    for (int i = 0; i < count; ++i) v[i] = base[i * step];
    // Samples beyond the ends count as 0 while the divisor stays the full norm, so the blur fades
    // towards the picture's border.
    auto at = [&](int i) { return i < 0 || i >= count ? 0 : v[i]; };
    for (int i = 0; i < count; ++i) {
        double sum = 0;
        for (int j = i - ri; j <= i + ri; ++j) sum += at(j);
        if (frac > 0) sum += frac * (at(i - ri - 1) + at(i + ri + 1));
        double r = std::lround(sum / norm);
        base[i * step] = static_cast<uint8_t>(std::min(255.0, r));
    }
}
// Multiplies the four channels by k / 255, rounded to nearest. Alpha is scaled along with the
// colour, which suits premultiplied pixels. A k of 255 returns the pixel unchanged and 0 clears
// it.
uint32_t scale(uint32_t p, uint32_t k) {
    auto m = [k](uint32_t v) { return (v * k + 127) / 255; };
    return (m(p >> 24) << 24) | (m((p >> 16) & 0xFF) << 16) | (m((p >> 8) & 0xFF) << 8) | m(p & 0xFF);
}
// Lays s over d, both premultiplied: s plus what its alpha lets through of d. The cap at 255
// matters because rounding, or a colour larger than its alpha, could otherwise carry into the next
// channel.
uint32_t over(uint32_t s, uint32_t d) {
    uint32_t ds = scale(d, 255 - (s >> 24)), out = 0;
    for (int sh = 0; sh < 32; sh += 8) out |= std::min(255u, ((s >> sh) & 0xFF) + ((ds >> sh) & 0xFF)) << sh;
    return out;
}
// The premultiplied pixel as stored (getPixel32 and setPixel32 speak unmultiplied colour).
uint32_t& raw(rt::BitmapData& b, int x, int y) {
    // The stride is in bytes, so the row is found on the byte pointer before the cast to whole
    // pixels.
    return reinterpret_cast<uint32_t*>(b.data() + static_cast<ptrdiff_t>(y) * b.stride())[x];
}
uint32_t raw(const rt::BitmapData& b, int x, int y) {
    return reinterpret_cast<const uint32_t*>(b.data() + static_cast<ptrdiff_t>(y) * b.stride())[x];
}
// Takes the source's alpha shifted by (dx, dy), blurs it, tints it and combines it with the
// source. The parameters come in the order DropShadowFilter::shadow takes them, so a case's fields
// can be handed to both alike. dest must be at least as large as source.
void shadow(const rt::BitmapData& source, rt::BitmapData& dest, int dx, int dy, uint32_t color, double alpha,
            double blurX, double blurY, double strength, int quality, bool inner, bool knockout, bool hideObject) {
    int w = source.width(), h = source.height();
    std::vector<uint8_t> map(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The shadow at (x, y) comes from the source at (x - dx, y - dy); a positive offset
            // therefore moves it right and down.
            int sx = x - dx, sy = y - dy;
            bool outside = sx < 0 || sy < 0 || sx >= w || sy >= h;
            uint32_t a = outside ? 0 : raw(source, sx, sy) >> 24;
            // An inner shadow is cast by what surrounds the shape, so the mask is inverted: alpha
            // 200 becomes 55, and points outside the picture become 255, which lets the shadow
            // enter from the border.
            map[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(inner ? 255 - a : a);
        }
    // Each pass blurs all rows and then all columns, reading what the previous pass left. Rounding
    // to bytes happens after every line, so the number and order of passes affect the exact
    // result.
    for (int pass = 0; pass < quality; ++pass) {
        for (int y = 0; y < h; ++y) blurLine(&map[static_cast<size_t>(y) * w], w, 1, blurX);
        for (int x = 0; x < w; ++x) blurLine(&map[x], h, w, blurY);
    }
    double k = alpha * strength;
    uint32_t cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A strength above 1 can push the mask past a byte: with k = 2, a value of 200 gives
            // 400 and is held at 255.
            uint32_t a = static_cast<uint32_t>(std::clamp(std::lround(map[static_cast<size_t>(y) * w + x] * k), 0L, 255L));
            // The tint is premultiplied by the mask just computed, as scale and over expect. Full
            // red under a = 128 is stored with red 128.
            uint32_t s = (a << 24) | (((cr * a + 127) / 255) << 16) | (((cg * a + 127) / 255) << 8) | ((cb * a + 127) / 255);
            uint32_t p = raw(source, x, y), objA = p >> 24, r;
            if (inner) {
                // Scaling by the object's alpha keeps the inner shadow within the shape. It then
                // lies over the object, unless knockout or hideObject leaves the shadow alone.
                s = scale(s, objA);
                r = (knockout || hideObject) ? s : over(s, p);
            } else if (knockout) {
                // Cuts the shape out of its own shadow: nothing is left under opaque pixels, and
                // half is left under half-transparent ones.
                r = scale(s, 255 - objA);
            } else {
                // The arguments are swapped compared with the inner case, since here the object
                // lies on top of the shadow.
                r = hideObject ? s : over(p, s);
            }
            raw(dest, x, y) = r;
        }
}
}  // namespace plain

TEST(FilterTest, ShadowsAreTheirPlainFormulaExactly) {
    // Noise of every alpha (premultiplied, as pictures hold it), opaque and empty patches.
    rt::BitmapData src(61, 37, true, 0);
    std::mt19937 rng(11);
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 61; ++x) {
            uint32_t a = rng() % 256;
            // Columns 41 to 60 are empty, and the first 20 columns of rows 29 to 36 are opaque, so
            // both extremes of alpha occur in solid areas as well as among the noise.
            if (x > 40) a = 0;
            if (y > 28 && x < 20) a = 255;
            // Colours are drawn from 0 to a, because a premultiplied channel does not exceed its
            // alpha.
            auto c = [&] { return static_cast<uint32_t>(rng() % (a + 1)); };
            plain::raw(src, x, y) = (a << 24) | (c() << 16) | (c() << 8) | c();
        }
    plain::raw(src, 50, 3) = 0x00102030;  // colour under no alpha: kept as the formula keeps it
    struct Case {
        int dx, dy;
        uint32_t color;
        double alpha, blurX, blurY, strength;
        int quality;
        bool inner, knockout, hide;
    } cases[] = {
        {1, 1, 0x000000, 0.8, 3, 3, 1, 1, false, false, false},  // the texts' shadow
        {-4, 2, 0x3060F0, 1, 4, 6, 2, 2, false, false, false},
        {0, 0, 0xFF0000, 1, 6, 6, 2, 1, false, false, false},    // a glow
        {3, -2, 0x102030, 0.5, 5, 2, 1.5, 3, true, false, false},
        {2, 2, 0x00FF00, 0.7, 3.4, 2.6, 1, 1, false, true, false},  // fractional sizes
        {0, 5, 0xFFFFFF, 1, 9, 1, 4, 1, true, true, false},
        {-2, -3, 0x808080, 0.9, 2, 8, 1, 2, false, false, true},
        {70, 0, 0x000000, 1, 3, 3, 1, 1, false, false, false},   // thrown off the picture
    };
    for (const auto& c : cases) {
        rt::BitmapData fast(61, 37, true, 0), slow(61, 37, true, 0);
        rt::DropShadowFilter::shadow(src, fast, c.dx, c.dy, c.color, c.alpha, c.blurX, c.blurY, c.strength,
                                     c.quality, c.inner, c.knockout, c.hide);
        plain::shadow(src, slow, c.dx, c.dy, c.color, c.alpha, c.blurX, c.blurY, c.strength, c.quality, c.inner,
                      c.knockout, c.hide);
        // Stored words are compared, not getPixel32 values, so a difference that vanishes in the
        // conversion to straight colour would still be counted.
        int differ = 0;
        for (int y = 0; y < 37; ++y)
            for (int x = 0; x < 61; ++x) differ += plain::raw(fast, x, y) != plain::raw(slow, x, y);
        EXPECT_EQ(differ, 0) << "shadow " << c.dx << "," << c.dy << " blur " << c.blurX << "x" << c.blurY;
    }
}

TEST(FilterTest, GlowSurroundsTheShapeAndKeepsIt) {
    rt::BitmapData src(21, 21, true, 0);
    // Covers x and y from 8 to 12. The halo is read at x = 6, two pixels left of the square, and
    // the corner at (0, 0) lies beyond the glow's reach.
    src.fillRect({8, 8, 5, 5}, 0xFF0000FF);
    auto outPtr = runPtr(rt::GlowFilter(0xFF0000, 1, 6, 6, 2, 1), src);
    const rt::BitmapData& out = *outPtr;
    EXPECT_EQ(out.getPixel32(10, 10), 0xFF0000FFu);
    uint32_t halo = out.getPixel32(6, 10);
    EXPECT_GT(halo >> 24, 0u);
    // getPixel32 divides the alpha out again, so even a faint halo reads as full red.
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
    // Pure red turns into its share of the brightness, 0.3086 x 255, about 79; the tolerance
    // leaves room for rounding.
    EXPECT_NEAR(static_cast<double>((r >> 16) & 0xFF), 0.3086 * 255, 1.5);
    EXPECT_EQ((r >> 16) & 0xFF, r & 0xFF);
    EXPECT_NEAR(static_cast<double>(grey.getPixel32(1, 0) >> 24), 0x80, 1);
    // Saturation 1 must act as the identity, which rules out a matrix that greys whatever it is
    // given.
    auto samePtr = runPtr(rt::ColorMatrixFilter(rt::ColorMatrixFilter::saturation(1)), src);
    const rt::BitmapData& same = *samePtr;
    EXPECT_EQ(same.getPixel32(0, 0), 0xFFFF0000u);
}

TEST(FilterTest, ConvolutionWeighsNeighboursWithEdgesRepeated) {
    // 0x32 is 50 in every colour channel, the 50 in the sums below. The weights add up to 6, so
    // flat areas give 6 x 50 / 3 = 100, or 0x64.
    rt::BitmapData src(5, 5, true, 0xFF323232);
    src.setPixel32(2, 2, 0xFF000000);
    // The ripple's spreading kernel: eight neighbours, the centre left out, divided by 3.
    rt::ConvolutionFilter spread(3, 3, {0.5, 1, 0.5, 1, 0, 1, 0.5, 1, 0.5}, 3, 0, true, true);
    auto outPtr = runPtr(spread, src);
    const rt::BitmapData& out = *outPtr;
    EXPECT_EQ(out.getPixel32(0, 0), 0xFF646464u);  // 6 x 50 / 3, edges repeated
    EXPECT_EQ(out.getPixel32(2, 2), 0xFF646464u);  // its own black does not count
    EXPECT_EQ(out.getPixel32(2, 1), 0xFF535353u);  // a black neighbour of weight 1: 5 x 50 / 3
    // With clamp off, five of the nine samples at the corner take the black fill. The other four
    // give 4 x 50 / 9, about 22, below the 50 that repeated edges would keep.
    rt::ConvolutionFilter outsideBlack(3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0, true, false, 0x000000, 1);
    EXPECT_LT(runPtr(outsideBlack, src)->getPixel32(0, 0) & 0xFF, 0x32u);
}

// Each output pixel as the kernel defines it, over straight pixels, rounded half away from zero.
uint32_t convolvedAt(const rt::ConvolutionFilter& f, const rt::BitmapData& src, int x, int y) {
    int w = src.width(), h = src.height();
    // Reads a pixel as straight colour. Outside the picture it gives the nearest edge pixel when
    // clamping, and otherwise the filter's colour with its alpha turned into a byte: 0.4 becomes
    // 102.
    auto straightAt = [&](int px, int py) -> uint32_t {
        if (px < 0 || py < 0 || px >= w || py >= h) {
            if (!f.clamp)
                return static_cast<uint32_t>(std::clamp(f.alpha, 0.0, 1.0) * 255 + 0.5) << 24 |
                       (f.color & 0xFFFFFF);
            px = std::clamp(px, 0, w - 1), py = std::clamp(py, 0, h - 1);
        }
        return rt::detail::unpremultiply(
            reinterpret_cast<const uint32_t*>(src.data() + static_cast<ptrdiff_t>(py) * src.stride())[px]);
    };
    // A divisor of zero, or one that is not finite, counts as 1.
    double div = f.divisor == 0 || !std::isfinite(f.divisor) ? 1 : f.divisor;
    double sum[4] = {0, 0, 0, 0};
    for (int j = 0; j < f.matrixY; ++j)
        for (int i = 0; i < f.matrixX; ++i) {
            size_t k = static_cast<size_t>(j) * f.matrixX + i;
            // A matrix shorter than matrixX x matrixY is filled up with zero weights.
            double wgt = k < f.matrix.size() ? f.matrix[k] : 0;
            if (wgt == 0) continue;
            // The halves are whole-number divisions, so an even kernel leans left and up: 2 wide
            // reads x - 1 and x, and 4 high reads y - 2 to y + 1.
            uint32_t p = straightAt(x + i - f.matrixX / 2, y + j - f.matrixY / 2);
            for (int c = 0; c < 4; ++c) sum[c] += wgt * ((p >> (c * 8)) & 0xFF);
        }
    uint32_t r = 0;
    for (int c = 0; c < 4; ++c) {
        // The bias is added after the division, on the 0 to 255 scale; negative sums end at 0.
        auto ch = static_cast<uint32_t>(std::clamp(std::lround(sum[c] / div + f.bias), 0L, 255L));
        // Channel 3 is alpha. When it is to be preserved, its sum is discarded for the source
        // pixel's own value.
        if (c == 3 && f.preserveAlpha) ch = straightAt(x, y) >> 24;
        r |= ch << (c * 8);
    }
    // Back to the stored form, since the test compares it with the picture's raw words.
    return rt::detail::premultiply(r);
}

TEST(FilterTest, ConvolutionGivesEachPixelItsDefinition) {
    struct Case {
        const char* what;
        rt::ConvolutionFilter filter;
    };
    const std::vector<Case> cases = {
        {"the ripple's spreading, halves over three",
         {3, 3, {0.5, 1, 0.5, 1, 0, 1, 0.5, 1, 0.5}, 3, 0, true, true}},
        {"negative weights and a bias", {3, 3, {-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1, -0.5, false, true}},
        {"a colour outside, alpha convolved",
         {5, 3, {1, 2, 3, 2, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 1}, 20, 0.25, false, false, 0x3366CC, 0.4}},
        {"weights missing, no divisor", {3, 3, {0.5, 0.5, 0.5}, 0, 0, true, false, 0xFF0000, 1}},
        {"a bias far past the channel", {1, 1, {1}, 1, 1e300, false, true}},
        {"sums past what rounds to a whole number, some past a long", {1, 1, {1e18}, 1, 0, true, true}},
        {"an even kernel", {2, 4, {0.25, 0.25, 0.125, 0.125, 0.5, 0.5, 0.75, 0.25}, 2.5, 0, true, true}},
    };
    std::mt19937 rng(7);
    rt::BitmapData src(23, 17, true, 0);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            uint32_t argb = rng();
            // Makes about two pixels in three opaque; the others keep a random alpha.
            if (rng() % 3) argb |= 0xFF000000u;
            src.setPixel32(x, y, argb);
        }
    // Four channels at a time and one at a time.
    for (bool wide : {true, false}) {
        // The switch is static and affects later filters too, so it is set back to true once both
        // rounds are done.
        rt::ConvolutionFilter::useWideLoops(wide);
        for (const auto& c : cases) {
            auto out = runPtr(c.filter, src);
            int differing = 0;
            for (int y = 0; y < src.height(); ++y)
                for (int x = 0; x < src.width(); ++x)
                    differing += reinterpret_cast<const uint32_t*>(out->data() + static_cast<ptrdiff_t>(y) *
                                                                                     out->stride())[x] !=
                                 convolvedAt(c.filter, src, x, y);
            EXPECT_EQ(differing, 0) << c.what << (wide ? ", four channels at a time" : "");
        }
    }
    rt::ConvolutionFilter::useWideLoops(true);
}

// A move is (value - 128) x scale / 256. Red 192 with scale 4 gives 64 x 4 / 256 = 1, so x = 1
// takes the pixel from x = 2, whose blue is 3. The map's blue is 128 everywhere, so nothing moves
// vertically.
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
    // x = 3 still reads from 4, which now wraps round to 0, where blue is 1.
    f.mode = rt::DisplacementMapMode::Wrap;
    EXPECT_EQ(runPtr(f, src)->getPixel32(3, 0), 0xFF000001u);
}

// dest(x, y) = source(x + floor((cx - 128) * scaleX / 256), y + ...), with cx read from the map at
// (x, y) - mapPoint (unpremultiplied), points off the map left in place, points off the picture
// taken by the mode: one pixel at a time, as the filter is defined.
uint32_t displacedAt(const rt::DisplacementMapFilter& f, const rt::BitmapData& src, int x, int y) {
    // Returns the stored word without checking bounds; the callers below make sure the point lies
    // inside the picture.
    auto pixel = [&](int px, int py) {
        return reinterpret_cast<const uint32_t*>(src.data() + static_cast<ptrdiff_t>(py) * src.stride())[px];
    };
    const rt::BitmapData& map = *f.mapBitmap;
    // The map point is floored before it is subtracted: 5.5 acts as 5, so x = 5 reads the map's
    // first column, and -3 shifts the reading three rows down.
    int mx = x - static_cast<int>(std::floor(f.mapPoint.x)),
        my = y - static_cast<int>(std::floor(f.mapPoint.y));
    if (mx < 0 || my < 0 || mx >= map.width() || my >= map.height()) return pixel(x, y);
    // The map is stored premultiplied, so a translucent pixel would otherwise read too low and
    // move the picture by the wrong amount.
    uint32_t m = rt::detail::unpremultiply(
        reinterpret_cast<const uint32_t*>(map.data() + static_cast<ptrdiff_t>(my) * map.stride())[mx]);
    // A value naming no channel reads as 128: no move.
    auto value = [&](rt::BitmapDataChannel c) -> int {
        switch (c) {
            case rt::BitmapDataChannel::Red:
                return static_cast<int>(m >> 16 & 0xFF);
            case rt::BitmapDataChannel::Green:
                return static_cast<int>(m >> 8 & 0xFF);
            case rt::BitmapDataChannel::Blue:
                return static_cast<int>(m & 0xFF);
            case rt::BitmapDataChannel::Alpha:
                return static_cast<int>(m >> 24);
        }
        return 128;
    };
    int w = src.width(), h = src.height();
    // Floor and truncation differ for negative moves: value 100 with scale 50 gives -28 x 50 /
    // 256, about -5.5, which has to become -6 and not -5.
    int tx = x + static_cast<int>(std::floor((value(f.componentX) - 128) * f.scaleX / 256));
    int ty = y + static_cast<int>(std::floor((value(f.componentY) - 128) * f.scaleY / 256));
    if (tx >= 0 && ty >= 0 && tx < w && ty < h) return pixel(tx, ty);
    switch (f.mode) {
        case rt::DisplacementMapMode::Wrap:
            // In C++ the remainder keeps the sign of the left side, hence the second step. With w
            // = 61, tx = -100 gives -39, then 22; a move longer than the picture still lands
            // inside.
            return pixel(((tx % w) + w) % w, ((ty % h) + h) % h);
        case rt::DisplacementMapMode::Clamp:
            return pixel(std::clamp(tx, 0, w - 1), std::clamp(ty, 0, h - 1));
        case rt::DisplacementMapMode::Ignore:
            return pixel(x, y);
        default:
            return rt::detail::premultiply(static_cast<uint32_t>(std::lround(f.alpha * 255)) << 24 | f.color);
    }
}

// The filter's loops (the edges eight pixels at a time where the processor allows, the inside one at
// a time, bands of rows and columns as the renderer asks for them) against the definition.
TEST(FilterTest, DisplacementGivesEachPixelItsDefinition) {
    using C = rt::BitmapDataChannel;
    using M = rt::DisplacementMapMode;
    struct Case {
        const char* what;
        C x, y;
        double scaleX, scaleY;
        M mode;
        rt::Point mapPoint;
        int mapW, mapH;
        bool translucentMap;
    };
    const std::vector<Case> cases = {
        {"wrap, one channel", C::Blue, C::Blue, 50, 50, M::Wrap, {0, 0}, 61, 45, false},
        {"wrap, two channels, a translucent map", C::Red, C::Green, -37, 90, M::Wrap, {0, 0}, 61, 45, true},
        {"clamp, a map placed off the corner", C::Green, C::Red, 70, -64, M::Clamp, {5.5, -3}, 50, 50, false},
        {"clamp, by a translucent map's alpha", C::Green, C::Alpha, 70, -64, M::Clamp, {0, 0}, 61, 45, true},
        {"ignore", C::Blue, C::Red, 80, 80, M::Ignore, {-2, 4}, 61, 45, false},
        {"colour", C::Red, C::Blue, 64, -90, M::Color, {0, 0}, 40, 30, true},
        {"moves longer than the picture", C::Blue, C::Green, 300, -260, M::Wrap, {0, 0}, 61, 45, false},
        {"a channel naming none", static_cast<C>(0), C::Green, 50, 50, M::Wrap, {0, 0}, 61, 45, false},
    };
    std::mt19937 rng(29);
    rt::BitmapData src(61, 45, true, 0);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) src.setPixel32(x, y, rng() | 0xFF000000u);
    for (const auto& c : cases) {
        auto map = std::make_shared<rt::BitmapData>(c.mapW, c.mapH, true, 0);
        for (int y = 0; y < c.mapH; ++y)
            for (int x = 0; x < c.mapW; ++x) {
                uint32_t argb = rng();
                // Opaque unless the case asks for a translucent map, where about one pixel in
                // three keeps its random alpha.
                if (!c.translucentMap || rng() % 3) argb |= 0xFF000000u;
                map->setPixel32(x, y, argb);
            }
        rt::DisplacementMapFilter f(map, c.mapPoint, c.x, c.y, c.scaleX, c.scaleY, c.mode, 0x336699, 0.6);
        for (bool wide : {true, false}) {
            // A static switch like the convolution's, put back to true after the last case so that
            // it does not leak into other tests.
            rt::detail::DisplacementRows::useWideLoops(wide);
            auto out = runPtr(f, src);
            int differing = 0;
            for (int y = 0; y < src.height(); ++y)
                for (int x = 0; x < src.width(); ++x)
                    differing += reinterpret_cast<const uint32_t*>(out->data() + static_cast<ptrdiff_t>(y) *
                                                                                     out->stride())[x] !=
                                 displacedAt(f, src, x, y);
            EXPECT_EQ(differing, 0) << c.what << (wide ? ", eight at a time" : ", one at a time");
            // A band of rows and columns, as the renderer asks for one.
            rt::detail::DisplacementRows rows(f, src, src.width(), src.height());
            std::vector<uint32_t> band(12 * 37, 0);
            // Asks for rows 20 to 31 and columns 3 to 39, the end values being excluded. That is
            // 12 rows of 37 pixels, and the output starts at the band's own corner, so picture
            // point (3, 20) lands in band[0].
            rows.run(20, 32, 3, 40, band.data(), 37);
            int bandDiffering = 0;
            for (int y = 20; y < 32; ++y)
                for (int x = 3; x < 40; ++x)
                    bandDiffering += band[(y - 20) * 37 + x - 3] != displacedAt(f, src, x, y);
            EXPECT_EQ(bandDiffering, 0) << c.what << ", a band";
        }
    }
    rt::detail::DisplacementRows::useWideLoops(true);
}

TEST(FilterTest, ApplyFilterWritesIntoThePictureAtThePoint) {
    rt::BitmapData src(3, 3, true, 0xFFFF0000);
    rt::BitmapData dst(6, 6, true, 0);
    // The 3 x 3 source lands on x and y from 3 to 5. (0, 0) has to stay empty, while (4, 4), in
    // the middle of the patch, has to be opaque with red equal to blue.
    dst.applyFilter(src, src.rect(), {3, 3}, rt::ColorMatrixFilter(rt::ColorMatrixFilter::saturation(0)));
    EXPECT_EQ(dst.getPixel32(0, 0), 0u);
    EXPECT_EQ(dst.getPixel32(4, 4) >> 24, 0xFFu);
    EXPECT_EQ((dst.getPixel32(4, 4) >> 16) & 0xFF, dst.getPixel32(4, 4) & 0xFF);
}

}  // namespace
