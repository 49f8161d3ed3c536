// Pictures: pixel access, copies with and without alpha merge, colour bounds, blends and PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "PixelAssert.h"
#include "rt/display/BitmapData.h"
#include "rt/display/BlurFilter.h"
#include "rt/display/DisplayObject.h"
#include "rt/module/ZipReader.h"

namespace {

using rttest::near;

TEST(DisplayBitmapDataTest, PixelsSpeakStraightArgb) {
    rt::BitmapData see(4, 4, true, 0);
    see.setPixel32(1, 1, 0x80FF8000);
    EXPECT_TRUE(near(see.getPixel32(1, 1), 0x80FF8000));
    EXPECT_EQ(see.getPixel(1, 1) >> 16, 0xFFu);
    EXPECT_EQ(see.getPixel32(9, 9), 0u);  // outside
    see.setPixel32(-1, 0, 0xFFFFFFFF);    // ignored
    rt::BitmapData opaque(4, 4, false, 0x00123456);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF123456u);
    opaque.setPixel32(2, 2, 0x00ABCDEF);
    EXPECT_EQ(opaque.getPixel32(2, 2), 0xFFABCDEFu);
}

TEST(DisplayBitmapDataTest, CopyReplacesOrMergesAndClipsToBothPictures) {
    rt::BitmapData src(4, 4, true, 0x800000FF);
    struct Case {
        bool merge;
        uint32_t expected;
    };
    for (auto c : {Case{false, 0x800000FF}, Case{true, 0xFF7F0080}}) {
        rt::BitmapData dst(6, 6, true, 0xFFFF0000);
        // Half of the source rectangle lies outside the source, and the copy runs past the destination.
        dst.copyPixels(src, {2, 2, 4, 4}, {4, 4}, c.merge);
        EXPECT_TRUE(near(dst.getPixel32(4, 4), c.expected)) << c.merge;
        EXPECT_TRUE(near(dst.getPixel32(5, 5), c.expected)) << c.merge;
        EXPECT_EQ(dst.getPixel32(3, 3), 0xFFFF0000u) << c.merge;
    }
}

// An opaque clone is the picture flagged opaque, without a copy: the same pixels as copying it into
// an opaque picture, before and after a copy lands in it, and neither it nor the picture changes
// when the other is written.
TEST(DisplayBitmapDataTest, AnOpaqueCloneHoldsThePicturesPixelsUntilEitherIsWritten) {
    auto screen = std::make_shared<rt::BitmapData>(9, 7, true, 0xFF2040A0);
    screen->fillRect({0, 2, 9, 2}, 0xFFA04020);
    auto next = std::make_shared<rt::BitmapData>(9, 7, true, 0x80FF0000);  // translucent
    next->fillRect({4, 0, 5, 7}, 0xFF00C000);
    auto pixelsOf = [](const rt::BitmapData& b) {
        std::vector<uint32_t> v;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) v.push_back(b.getPixel32(x, y));
        return v;
    };
    auto clone = screen->opaqueClone();
    ASSERT_TRUE(clone);
    EXPECT_FALSE(clone->transparent());
    EXPECT_TRUE(clone->sharesPixelsWith(*screen));
    rt::BitmapData copied(9, 7, false, 0);
    copied.copyPixels(*screen, screen->rect(), {0, 0});
    EXPECT_EQ(pixelsOf(*clone), pixelsOf(copied));
    const auto before = pixelsOf(*screen);
    // Half of the next screen laid in, as a page turn lays its underlay.
    for (auto* into : {clone.get(), &copied}) into->copyPixels(*next, {4, 0, 5, 7}, {4, 0});
    EXPECT_EQ(pixelsOf(*clone), pixelsOf(copied));
    EXPECT_EQ(pixelsOf(*screen), before) << "the picture is left as it was";
    auto second = screen->opaqueClone();
    screen->fillRect({0, 0, 2, 2}, 0xFFFFFFFF);
    EXPECT_NE(pixelsOf(*screen), pixelsOf(*second));
    EXPECT_EQ(pixelsOf(*second), before) << "the clone is left as it was";
    // A picture with a pixel short of full alpha has none.
    screen->setPixel32(8, 6, 0xFE2040A0);
    EXPECT_FALSE(screen->opaqueClone());
    EXPECT_FALSE(next->opaqueClone());
}

TEST(DisplayBitmapDataTest, CopyWithinOnePictureHandlesOverlap) {
    rt::BitmapData pic(4, 1, true, 0);
    for (int x = 0; x < 4; ++x) pic.setPixel32(x, 0, 0xFF000000u | static_cast<uint32_t>(x + 1));
    pic.copyPixels(pic, {0, 0, 3, 1}, {1, 0});
    EXPECT_EQ(pic.getPixel32(1, 0), 0xFF000001u);
    EXPECT_EQ(pic.getPixel32(2, 0), 0xFF000002u);
    EXPECT_EQ(pic.getPixel32(3, 0), 0xFF000003u);
}

TEST(DisplayBitmapDataTest, ColourBoundsFindOrAvoidAColour) {
    rt::BitmapData pic(20, 20, true, 0);
    pic.fillRect({3, 5, 5, 5}, 0xFF00FF00);
    pic.setPixel32(12, 6, 0x40FFFFFF);
    EXPECT_EQ(pic.getColorBoundsRect(0xFFFFFFFF, 0xFF00FF00, true), (rt::Rectangle{3, 5, 5, 5}));
    EXPECT_EQ(pic.opaqueBounds(), (rt::Rectangle{3, 5, 10, 5}));
    EXPECT_EQ(pic.getColorBoundsRect(0xFFFFFFFF, 0xFF0000FF, true), (rt::Rectangle{}));
    rt::BitmapData empty(8, 8, true, 0);
    EXPECT_EQ(empty.opaqueBounds(), (rt::Rectangle{}));
}

TEST(DisplayBitmapDataTest, ColourTransformStaysInItsRectangle) {
    rt::BitmapData pic(4, 4, true, 0xFFFFFFFF);
    rt::ColorTransform ct;
    ct.redMultiplier = 0;
    ct.alphaMultiplier = 0.5;
    pic.colorTransform({0, 0, 2, 4}, ct);
    EXPECT_TRUE(near(pic.getPixel32(1, 1), 0x8000FFFF));
    EXPECT_EQ(pic.getPixel32(2, 1), 0xFFFFFFFFu);
}

TEST(DisplayBitmapDataTest, SubtractDrawDarkensThePicture) {
    rt::BitmapData base(4, 4, false, 0xFF808080), sub(2, 2, true, 0xFF102030);
    rt::BlendMode mode = rt::BlendMode::Subtract;
    base.draw(sub, rt::Matrix::translation(1, 1), nullptr, &mode);
    EXPECT_TRUE(near(base.getPixel32(1, 1), 0xFF706050));
    EXPECT_EQ(base.getPixel32(0, 0), 0xFF808080u);
    EXPECT_EQ(base.getPixel32(3, 3), 0xFF808080u);
}

TEST(DisplayBitmapDataTest, CloneIsIndependent) {
    rt::BitmapData pic(2, 2, true, 0xFF112233);
    auto copy = pic.clone();
    pic.setPixel32(0, 0, 0);
    EXPECT_EQ(copy->getPixel32(0, 0), 0xFF112233u);
    EXPECT_NE(copy->revision(), 0u);
}

TEST(DisplayBitmapDataTest, AClonesSharedPixelsAreCopiedByEveryWayOfWritingThem) {
    rt::BitmapData ink(2, 2, true, 0xFF00FF00);
    struct Case {
        const char* what;
        std::function<void(rt::BitmapData&)> write;
    };
    const Case cases[] = {
        {"setPixel32", [](rt::BitmapData& p) { p.setPixel32(0, 0, 0xFF000000); }},
        {"setPixel", [](rt::BitmapData& p) { p.setPixel(0, 0, 0); }},
        {"fillRect", [](rt::BitmapData& p) { p.fillRect({0, 0, 1, 1}, 0xFF000000); }},
        {"copyPixels", [&](rt::BitmapData& p) { p.copyPixels(ink, ink.rect(), {0, 0}); }},
        {"draw", [&](rt::BitmapData& p) { p.draw(ink); }},
        {"colorTransform", [](rt::BitmapData& p) { p.colorTransform(p.rect(), rt::ColorTransform{0, 0, 0, 1, 0, 0, 0, 0}); }},
        {"applyFilter", [&](rt::BitmapData& p) { p.applyFilter(ink, ink.rect(), {0, 0}, rt::BlurFilter(0, 0)); }},
        {"resize", [](rt::BitmapData& p) { p.resize(4, 4, 0xFF000000); }},
        {"data", [](rt::BitmapData& p) { std::fill_n(p.data(), 4, uint8_t{0}); }},
    };
    for (const auto& c : cases) {
        rt::BitmapData original(4, 4, true, 0xFF112233);
        auto copy = original.clone();
        ASSERT_TRUE(copy->sharesPixelsWith(original)) << c.what;
        c.write(*copy);
        EXPECT_FALSE(copy->sharesPixelsWith(original)) << c.what;
        EXPECT_NE(copy->getPixel32(0, 0), 0xFF112233u) << c.what;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) ASSERT_EQ(original.getPixel32(x, y), 0xFF112233u) << c.what;
        // And the other way round: writing to the original leaves the clone.
        auto second = original.clone();
        c.write(original);
        EXPECT_EQ(second->getPixel32(0, 0), 0xFF112233u) << c.what;
    }
}

TEST(DisplayBitmapDataTest, PngRoundTripKeepsThePixels) {
    rt::BitmapData pic(7, 5, true, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            pic.setPixel32(
                x, y,
                (x == 3 ? 0x80000000u : 0xFF000000u) | static_cast<uint32_t>(x * 0x200000 + y * 0x3300 + 7));
    std::string png;
    ASSERT_TRUE(pic.encodePNG(png));
    std::string error;
    auto back = rt::BitmapData::decode(png, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), 7);
    EXPECT_EQ(back->height(), 5);
    EXPECT_TRUE(back->transparent());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_TRUE(near(back->getPixel32(x, y), pic.getPixel32(x, y), 1)) << x << "," << y;

    auto dir = std::filesystem::path(TEST_BINARY_DIR) / "bitmapdata_png";
    std::filesystem::create_directories(dir);
    auto file = (dir / "pic.png").string();
    // A link at the old fixed temporary name is never written through.
    std::filesystem::create_symlink(dir / "elsewhere.png", file + ".tmp");
    ASSERT_TRUE(pic.savePNG(file));
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere.png"));
    auto loaded = rt::BitmapData::load(file);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(near(loaded->getPixel32(6, 4), pic.getPixel32(6, 4), 1));
    std::filesystem::remove_all(dir);
}

// Large pixel buffers are mapped on their own (those of a huge page or more aligned to one) and
// faulted in whole before they are written: around that size every pixel, to the last byte of the
// buffer, is where it belongs, whichever way the buffer was filled.
TEST(DisplayBitmapDataTest, LargePicturesAroundAHugePageKeepEveryPixel) {
    struct Case {
        int width, height;
    };
    const Case cases[] = {{600, 820}, {512, 1024}, {600, 1024}, {1100, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto colour = [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>((x * 7919 + y * 104729) & 0xFFFFFF); };
        rt::BitmapData pic(c.width, c.height, false, 0xFF000000);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) pic.setPixel32(x, y, colour(x, y));
        std::string png;
        ASSERT_TRUE(pic.encodePNG(png));
        std::string error;
        auto decoded = rt::BitmapData::decode(png, &error);
        ASSERT_TRUE(decoded) << error;
        ASSERT_EQ(decoded->width(), c.width);
        ASSERT_EQ(decoded->height(), c.height);
        // A clone written to is copied whole into a buffer of its own.
        auto copy = decoded->clone();
        copy->setPixel32(0, 0, 0xFF000000);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                ASSERT_EQ(decoded->getPixel32(x, y), colour(x, y)) << x << "," << y;
                if (x + y > 0) {
                    ASSERT_EQ(copy->getPixel32(x, y), colour(x, y)) << x << "," << y;
                }
            }
        rt::BitmapData filled(c.width, c.height, true, 0x80402010);
        for (int y = 0; y < c.height; y += c.height - 1) {
            for (int x = 0; x < c.width; x += c.width - 1) {
                EXPECT_TRUE(near(filled.getPixel32(x, y), 0x80402010, 1)) << x << "," << y;
            }
        }
    }
}

TEST(DisplayBitmapDataTest, BrokenPicturesAreRefusedWithAReason) {
    rt::BitmapData pic(3, 3, true, 0xFF00FF00);
    std::string png;
    ASSERT_TRUE(pic.encodePNG(png));
    for (std::string bytes :
         {std::string(), std::string("not a picture at all"), png.substr(0, png.size() / 2)}) {
        std::string error;
        EXPECT_EQ(rt::BitmapData::decode(bytes, &error), nullptr) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(rt::BitmapData::load("/nonexistent/dir/pic.png"), nullptr);
}

// A PNG whose header declares another size (its pixel data still that of the small picture).
std::string withDeclaredSize(std::string png, uint32_t width, uint32_t height) {
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    };
    put(16, width);
    put(20, height);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= static_cast<unsigned char>(png[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put(29, ~crc);
    return png;
}

TEST(DisplayBitmapDataTest, APictureDeclaringTooLargeASizeIsRefusedBeforeDecoding) {
    rt::BitmapData pic(3, 3, true, 0xFF00FF00);
    std::string png;
    ASSERT_TRUE(pic.encodePNG(png));
    ASSERT_TRUE(rt::BitmapData::decode(withDeclaredSize(png, 3, 3)));  // the patching itself is sound
    struct Case {
        uint32_t width, height;
    } cases[] = {{20000, 20000}, {9000, 1}, {1, 9000}, {5000, 5000}};
    for (auto& c : cases) {
        std::string error;
        EXPECT_EQ(rt::BitmapData::decode(withDeclaredSize(png, c.width, c.height), &error), nullptr);
        EXPECT_NE(error.find("too large"), std::string::npos) << c.width << "x" << c.height << ": " << error;
    }
}

/// The PNG with its header declaring another height (its checksum made again): the data then holds
/// fewer rows than the picture has.
std::string withHeight(std::string png, uint32_t height) {
    for (int i = 0; i < 4; ++i) png[20 + static_cast<size_t>(i)] = static_cast<char>(height >> (24 - 8 * i));
    uint32_t crc = 0xFFFFFFFFu;  // the chunk's CRC-32, over its type and data
    for (size_t at = 12; at < 29; ++at) {
        crc ^= static_cast<unsigned char>(png[at]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) png[29 + static_cast<size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i));
    return png;
}

TEST(DisplayBitmapDataTest, ACutOffPictureIsRefusedNotShownHalf) {
    // Noise, so that the compressed rows spread over the whole file.
    rt::BitmapData pic(64, 64, false, 0);
    uint32_t seed = 1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) pic.setPixel32(x, y, 0xFF000000u | ((seed = seed * 1664525u + 1013904223u) >> 8));
    std::string png;
    ASSERT_TRUE(pic.encodePNG(png));
    ASSERT_GT(png.size(), 4000u);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in its pixel data", png.substr(0, png.size() * 4 / 5)},
        {"without its end chunk", png.substr(0, png.size() - 12)},
        {"cut inside the end chunk", png.substr(0, png.size() - 3)},
        {"whole chunks but too few rows", withHeight(png, 128)},
        {"whole chunks, one row short", withHeight(png, 65)},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(rt::BitmapData::decode(c.bytes, &error), nullptr) << c.what;
        EXPECT_NE(error.find("truncated"), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_TRUE(rt::BitmapData::decode(png));
}

TEST(DisplayBitmapDataTest, APictureOfExactlyTheAreaLimitIsAccepted) {
    rt::BitmapData pic(4096, 4096, false, 0xFF336699);
    EXPECT_EQ(pic.width(), 4096);
    EXPECT_EQ(pic.height(), 4096);
    std::string png;
    ASSERT_TRUE(pic.encodePNG(png));
    std::string error;
    auto back = rt::BitmapData::decode(png, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->getPixel32(4095, 4095), 0xFF336699u);
    rt::BitmapData over(4097, 4096, false, 0);
    EXPECT_EQ(over.width(), 0);
}

}  // namespace

namespace {

// A JPEG's header only: start of image, the given segments, end of image.
std::string jpegHeader(const std::vector<std::pair<unsigned, std::string>>& segments) {
    std::string b = "\xFF\xD8";
    for (const auto& [marker, body] : segments) {
        b += '\xFF';
        b += static_cast<char>(marker);
        size_t length = body.size() + 2;
        b += static_cast<char>(length >> 8);
        b += static_cast<char>(length & 0xFF);
        b += body;
    }
    return b + "\xFF\xD9";
}
std::string frame(int width, int height) {
    return std::string{8, static_cast<char>(height >> 8), static_cast<char>(height & 0xFF),
                       static_cast<char>(width >> 8), static_cast<char>(width & 0xFF), 1, 1, 0x11, 0};
}

}  // namespace

// A picture's size is known from its header before it is decoded, and is the size decoding gives.
TEST(DisplayBitmapDataTest, APicturesDeclaredSizeIsTheSizeItDecodesTo) {
    // The menu pack's photographs: the decoder's own answer is the reference.
    std::ifstream in(std::filesystem::path(APP_DIR) / "larkspurquest" / "menuEmbed.mod", std::ios::binary);
    std::string pack((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto zip = rt::ZipReader::open(pack);
    ASSERT_TRUE(zip);
    int jpegs = 0;
    for (const auto& name : zip->names()) {
        std::string bytes;
        if (name.find(".jpg") == std::string::npos || !zip->read(name, bytes)) continue;
        ++jpegs;
        auto decoded = rt::BitmapData::decode(bytes);
        ASSERT_TRUE(decoded) << name;
        auto declared = rt::BitmapData::declaredSize(bytes);
        ASSERT_TRUE(declared) << name;
        EXPECT_EQ(*declared, std::make_pair(decoded->width(), decoded->height())) << name;
    }
    EXPECT_GT(jpegs, 0);
    // Headers the walk must read past: other segments first, fill bytes, tables whose markers lie
    // among the frame markers, a progressive frame.
    struct Case {
        const char* what;
        std::string bytes;
        int width, height;
    } cases[] = {
        {"baseline", jpegHeader({{0xE0, "JFIF\0\1\1"}, {0xDB, std::string(65, '\1')}, {0xC0, frame(640, 480)}}), 640, 480},
        {"progressive", jpegHeader({{0xE1, std::string(300, 'x')}, {0xC2, frame(17, 9000)}}), 17, 9000},
        {"tables first", jpegHeader({{0xC4, std::string(30, '\2')}, {0xCC, "ab"}, {0xC1, frame(3, 4)}}), 3, 4},
        {"fill bytes", "\xFF\xD8\xFF\xFF\xFF" + jpegHeader({{0xC0, frame(5, 6)}}).substr(3), 5, 6},
    };
    for (const auto& c : cases) {
        auto declared = rt::BitmapData::declaredSize(c.bytes);
        ASSERT_TRUE(declared) << c.what;
        EXPECT_EQ(*declared, std::make_pair(c.width, c.height)) << c.what;
    }
}
