#include <gtest/gtest.h>

#include <filesystem>

#include "rt/Fonts.h"
#include "rt/Log.h"
#include "rt/TextField.h"

namespace {

TEST(TextFontsTest, ContentFontNamesResolveToInstalledFaces) {
    struct Case {
        const char* name;
        const char* family;
        bool bold;
    } cases[] = {{"Cooper Black", "URW Bookman", true},
                 {"cooper black", "URW Bookman", true},
                 {"Trajan Pro", "P052", false},
                 {"Arial", "Liberation Sans", false},
                 {"Times New Roman", "Liberation Serif", false},
                 {"DejaVu Sans", "DejaVu Sans", false}};
    for (auto& c : cases) {
        rt::FontFace face = rt::Fonts::resolve(c.name);
        EXPECT_EQ(face.family, c.family) << c.name;
        EXPECT_EQ(face.bold, c.bold) << c.name;
        EXPECT_FALSE(face.fallback) << c.name;
        // What Pango actually loads is that face, not a substitute.
        EXPECT_EQ(rt::Fonts::renderedFamily(c.name), c.family) << c.name;
    }
    EXPECT_TRUE(rt::Fonts::resolve("Trajan Pro").smallCaps);
}

TEST(TextFontsTest, UnknownFontFallsBackToSansWithOneLogLine) {
    int lines = 0;
    int sink = rt::addLogSink([&](rt::LogLevel, std::string_view tag, std::string_view msg) {
        if (tag == "fonts" && msg.find("No Such Face 42") != std::string_view::npos) ++lines;
    });
    rt::FontFace a = rt::Fonts::resolve("No Such Face 42");
    rt::FontFace b = rt::Fonts::resolve("No Such Face 42");
    rt::removeLogSink(sink);
    EXPECT_TRUE(a.fallback);
    EXPECT_EQ(a.family, "Liberation Sans");
    EXPECT_EQ(b.family, a.family);
    EXPECT_EQ(lines, 1);
    // A field in an unknown font still lays out text.
    auto tf = rt::TextField::create();
    tf->setDefaultTextFormat(rt::TextFormat("No Such Face 42", 14, 0));
    tf->setText("still shown");
    EXPECT_GT(tf->textWidth(), 40);
}

TEST(TextFontsTest, FontFileRegisteredUnderAnAliasIsUsedByName) {
    const char* file = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    std::string family;
    ASSERT_TRUE(rt::Fonts::registerFile(file, "Ledger Mono", &family));
    EXPECT_EQ(family, "DejaVu Sans Mono");
    EXPECT_EQ(rt::Fonts::resolve("Ledger Mono").family, "DejaVu Sans Mono");
    // A monospaced face: narrow and wide letters take the same room.
    auto measure = [](const char* text) {
        auto tf = rt::TextField::create();
        tf->setDefaultTextFormat(rt::TextFormat("Ledger Mono", 20, 0));
        tf->setText(text);
        return tf->textWidth();
    };
    EXPECT_NEAR(measure("iiii"), measure("WWWW"), 0.5);

    auto bogus = std::filesystem::temp_directory_path() / "not-a-font.ttf";
    {
        std::FILE* f = std::fopen(bogus.c_str(), "w");
        std::fputs("hello", f);
        std::fclose(f);
    }
    EXPECT_FALSE(rt::Fonts::registerFile(bogus.string(), "Bogus"));
    EXPECT_TRUE(rt::Fonts::resolve("Bogus").fallback);
    std::filesystem::remove(bogus);
}

}  // namespace
