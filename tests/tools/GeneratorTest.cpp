/*
 * Runs the generators for real and examines what they produce: rendered emoji, scene packs written
 * to a temporary folder, and synthesised sound. A small scene and its matching recipe feed most of
 * the pack tests, which read the written files back and compare bytes or pixels. Recipes that
 * disagree with the scene, repeat a glyph or name files outside their folder must throw. The sound
 * tests work on samples and WAV bytes in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ContentGenerator.h"
#include "EmojiRenderer.h"
#include "ModuleArchive.h"
#include "SceneMeasure.h"
#include "SoundSynth.h"
#include "TempDir.h"

using contenttools::ContentGenerator;
using contenttools::EmojiRenderer;
using contenttools::ModuleArchive;
using contenttools::SceneXml;
using contenttools::SoundSynth;
using contenttools::Surface;

namespace {

// A file that cannot be opened gives an empty vector, not an error. Two missing files would
// compare equal, so a comparison needs its own check that the bytes are not empty.
std::vector<uint8_t> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The piece, 90 x 30 in the recipe, covers x 190 to 280 and y 640 to 670, over the lower part of
// the owl placed at (200, 600). The pixel and visibility tests below depend on these positions.
const char* const kScene = R"(<scenes><scene name="4">
  <item name="Background_back" source="images/scenes/4/Background_back.png" x="0" y="0" type="background"/>
  <item name="Owl" source="images/scenes/4/Owl.png" x="200" y="600" type="normal"/>
  <item name="Owl_back" source="images/scenes/4/Owl_back.png" x="190" y="640" type="background"/>
</scene><levelOrder><level id="0" name="4"/></levelOrder></scenes>)";

// Returns a new object each time, so a test may alter its copy. Tests reach the owl as entry 1 and
// the piece as entry 2, and the entry names must match the items of kScene.
nlohmann::json smallRecipe() {
    return nlohmann::json::parse(R"({"pack": "AssetEmbed4", "scene": "4",
      "background": {"style": "outdoor", "seed": 11, "palette": {"sky": ["#7ec8f0", "#d8f0ff"]}},
      "clutter": {"emoji": ["🍂", "🌰"], "shapes": ["leaf", "pebble"], "sky": ["☁️"]},
      "entries": [{"name": "Background_back", "kind": "background"},
                  {"name": "Owl", "kind": "object", "emoji": "🦉", "size": 60, "angle": -20},
                  {"name": "Owl_back", "kind": "piece", "shape": "bush", "width": 90, "height": 30,
                   "color": "#4e9a3e"}]})");
}

}  // namespace

TEST(EmojiRenderer, GlyphRendersColouredPixels) {
    const Surface s = EmojiRenderer().render("🍌", 64, 0);
    ASSERT_GT(s.width(), 20);
    // More than a tenth of a 64 x 64 square, 409 pixels, must be mostly opaque, which an empty or
    // nearly empty picture fails.
    EXPECT_GT(s.countOpaque(128), 64 * 64 / 10);
    // A colour glyph, not a monochrome outline: some pixel has red well above blue (the banana's yellow).
    cairo_surface_flush(s.raw());
    const auto* data = cairo_image_surface_get_data(s.raw());
    bool yellow = false;
    for (int y = 0; y < s.height() && !yellow; ++y)
        for (int x = 0; x < s.width() && !yellow; ++x) {
            // The stride counts bytes, so it is added to the byte pointer before the cast to
            // 32-bit pixels. Each pixel holds alpha in the top byte, then red, green and blue.
            const auto p =
                reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s.raw()))[x];
            yellow = ((p >> 16) & 0xff) > 180 && (p & 0xff) < 100 && (p >> 24) > 200;
        }
    EXPECT_TRUE(yellow);
}

TEST(EmojiRenderer, TextTheEmojiFontCannotDrawFailsLoudly) {
    // A code point without a glyph, an ordinary letter and an empty text must all throw rather
    // than give a blank picture or one from another font.
    for (const char* text : {"\xee\x80\x80" /* private use */, "Q", ""}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(EmojiRenderer().render(text, 64, 0), std::runtime_error);
    }
}

TEST(ContentGenerator, SmallRecipeGivesTheSameBytesTwice) {
    TempDir dir;
    const SceneXml xml = SceneXml::parse(kScene);
    ContentGenerator gen;
    const auto first = gen.scenePack(smallRecipe(), xml, dir / "a");
    // The same generator runs twice, so anything it carried over from the first run that changed
    // the output would show up as well.
    gen.scenePack(smallRecipe(), xml, dir / "b");
    ASSERT_EQ(first.entries.size(), 3u);
    EXPECT_EQ(first.entries[0].name, "images/scenes/4/Background_back.png");
    EXPECT_EQ(first.entries[2].name, "images/scenes/4/Owl_back.png");
    EXPECT_EQ(first.entries[2].className, "AssetEmbed4_Scene4_2");
    for (const auto& e : first.entries) {
        SCOPED_TRACE(e.name);
        const auto a = readAll(dir.path() / "a" / e.file);
        // Without this, two files that could not be read would count as the same bytes.
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, readAll(dir.path() / "b" / e.file));
    }
    ModuleArchive::write(first, dir / "a", dir / "a.mod");
    ModuleArchive::write(first, dir / "b", dir / "b.mod");
    EXPECT_EQ(readAll(dir / "a.mod"), readAll(dir / "b.mod"));
}

TEST(ContentGenerator, PieceIsCutFromTheBackgroundAtItsPlace) {
    TempDir dir;
    const auto m = ContentGenerator().scenePack(smallRecipe(), SceneXml::parse(kScene), dir / "g");
    const Surface back = Surface::fromPng(readAll(dir.path() / "g" / m.entries[0].file));
    const Surface piece = Surface::fromPng(readAll(dir.path() / "g" / m.entries[2].file));
    EXPECT_EQ(piece.width(), 90);
    EXPECT_EQ(piece.height(), 30);
    EXPECT_GT(piece.countOpaque(250), 90 * 30 / 3);
    // Threshold 0 leaves out only fully transparent pixels, so at least one of the 2700 must be
    // fully clear.
    EXPECT_LT(piece.countOpaque(0), 90 * 30);  // shaped, not a rectangle
    // Where the piece is opaque it shows exactly the background's pixel at (190, 640) + offset.
    cairo_surface_flush(back.raw());
    cairo_surface_flush(piece.raw());
    const auto px = [](const Surface& s, int x, int y) {
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s.raw()) +
                                                 y * cairo_image_surface_get_stride(s.raw()))[x];
    };
    int compared = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 90; ++x)
            if ((px(piece, x, y) >> 24) == 255) {
                EXPECT_EQ(px(piece, x, y), px(back, 190 + x, 640 + y));
                ++compared;
            }
    // Keeps the loop from passing without having compared a single pixel.
    EXPECT_GT(compared, 0);
}

TEST(ContentGenerator, MeasureCountsNeighboursAndWhatThePieceLeavesInSight) {
    TempDir dir;
    ContentGenerator().scenePack(smallRecipe(), SceneXml::parse(kScene), dir / "g");
    // scenePack leaves measure.json beside the pictures; it is read back here through the same
    // JSON form.
    const auto m = contenttools::SceneMeasure::fromJson(ContentGenerator::loadJson(dir / "g/measure.json"));
    EXPECT_EQ(m.scene, "4");
    EXPECT_EQ(m.level, 0);
    ASSERT_EQ(m.objects.size(), 1u);
    EXPECT_EQ(m.objects[0].name, "Owl");
    // The owl stands on the ground, so clutter lies around it; its piece hides some of it, not most.
    EXPECT_GE(m.objects[0].near, 2);
    EXPECT_LT(m.objects[0].visible, 1.0);
    EXPECT_GT(m.objects[0].visible, 0.3);
}

TEST(ContentGenerator, ClutterNeverRepeatsAGlyphOfTheScene) {
    TempDir dir;
    // The owl itself, and a candle written without the variation selector that its object has.
    for (const char* glyph : {"🦉", "\xF0\x9F\x95\xAF"}) {
        SCOPED_TRACE(glyph);
        nlohmann::json recipe = smallRecipe();
        // The candle object ends in the three selector bytes EF B8 8F and the clutter glyph lacks
        // them. A plain string comparison would see two different glyphs, yet the recipe must
        // still be refused.
        recipe["entries"][1]["emoji"] =
            std::string(glyph) == "🦉" ? "🦉" : "\xF0\x9F\x95\xAF\xEF\xB8\x8F";
        recipe["clutter"]["emoji"].push_back(glyph);
        EXPECT_THROW(ContentGenerator().scenePack(recipe, SceneXml::parse(kScene), dir / "g"),
                     std::runtime_error);
    }
}

TEST(ContentGenerator, PieceWithoutSceneItemIsAnError) {
    TempDir dir;
    nlohmann::json recipe = smallRecipe();
    // No scene item has this name, so the piece has no place to be cut from.
    recipe["entries"][2]["name"] = "Owl_bak";
    EXPECT_THROW(ContentGenerator().scenePack(recipe, SceneXml::parse(kScene), dir / "g"),
                 std::runtime_error);
}

namespace {

// Zero crossings in the first 40 ms: a rough pitch.
int crossings(const std::vector<float>& s) {
    int n = 0;
    // Starts at 1 because each sample is compared with the one before it, and stops early when the
    // sound is shorter than 40 ms. A sample of exactly zero counts as positive.
    for (size_t i = 1; i < static_cast<size_t>(SoundSynth::kRate * 0.04) && i < s.size(); ++i)
        n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

}  // namespace

TEST(SoundSynth, FoundChimesRiseWithTheRound) {
    // Starting from 0 means the first chime must cross zero at least once; each later step must
    // then cross strictly more often than the one before.
    int previous = 0;
    for (int step = 1; step <= 10; ++step) {
        SCOPED_TRACE(step);
        const int c = crossings(SoundSynth::samples({{"synth", "chime"}, {"step", step}}));
        EXPECT_GT(c, previous);
        previous = c;
    }
}

TEST(SoundSynth, MusicIsALongLoopInAValidWav) {
    const auto wav = SoundSynth::render({{"synth", "music"}});
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
    // The data length is stored low byte first at offset 40. The top byte is widened to unsigned
    // before the shift, as shifting it by 24 as an int could reach the sign bit.
    const uint32_t dataBytes = wav[40] | wav[41] << 8 | wav[42] << 16 | static_cast<uint32_t>(wav[43]) << 24;
    EXPECT_EQ(dataBytes + 44, wav.size());
    // Two bytes per sample: the length in bytes, halved and divided by the rate, gives seconds.
    EXPECT_GE(dataBytes / 2.0 / SoundSynth::kRate, 30.0);
    EXPECT_THROW(SoundSynth::render({{"synth", "kazoo"}}), std::runtime_error);
}

TEST(ContentGenerator, GameFileNamesStayInTheirFolder) {
    TempDir dir;
    // A climb out of the folder, an absolute path, and a climb hidden behind a harmless first
    // folder.
    for (const char* name : {"../escape.png", "/tmp/abs.png", "images/../../x.png"}) {
        SCOPED_TRACE(name);
        const nlohmann::json recipe = {
            {"pack", "MenuEmbed"},
            {"entries", nlohmann::json::array()},
            {"gameFiles", {{{"name", name}, {"paint", "checkMark"}, {"width", 8}, {"height", 8}}}}};
        EXPECT_THROW(ContentGenerator().menuPack(recipe, SceneXml::parse(kScene), dir / "gen", dir / "menu",
                                                 dir / "files"),
                     std::runtime_error);
    }
    // From the "files" folder, "../escape.png" would land exactly here.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "escape.png"));
}
