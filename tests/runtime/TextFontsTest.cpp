/*
 * Checks how a requested font name becomes a face, along three paths: a table of known names, an
 * unknown name, and a font file registered while the program runs. The lookups are followed
 * further, to the family that is rendered or to the width of text laid out in a TextField. The
 * table holds where the expected families are installed. The last test patches a copy of DejaVu
 * Sans Mono to get a family the system has not met, and skips itself when that font is absent.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "TempDir.h"
#include "rt/text/Fonts.h"
#include "rt/core/Log.h"
#include "rt/text/TextField.h"

namespace fs = std::filesystem;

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
    // Other log lines may arrive while the sink is attached, so the tag and the name are both
    // matched before counting.
    int sink = rt::addLogSink([&](rt::LogLevel, std::string_view tag, std::string_view msg) {
        if (tag == "fonts" && msg.find("No Such Face 42") != std::string_view::npos) ++lines;
    });
    rt::FontFace a = rt::Fonts::resolve("No Such Face 42");
    // Asked a second time on purpose: both calls fall back, yet the count must stay at 1.
    rt::FontFace b = rt::Fonts::resolve("No Such Face 42");
    // The sink holds a reference to a local counter, so it has to go before the function returns.
    // Removed here, it also leaves the field's later lookup uncounted.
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

// Copies an installed font with its family renamed in place (same length, both name encodings), so
// that the system does not know the copy's family until it is registered.
std::string renamedFontCopy(const std::string& from, const std::string& oldName, const std::string& newName,
                            const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto replaceAll = [&](const std::string& a, const std::string& b) {
        // The search goes on behind the inserted text, so a new name containing the old one could
        // not loop for ever. Equal lengths matter because the tables in a font file are found by
        // byte offset.
        for (size_t at = bytes.find(a); at != std::string::npos; at = bytes.find(a, at + b.size()))
            bytes.replace(at, a.size(), b);
    };
    // Big-endian UTF-16 for ASCII input: "De" becomes 00 44 00 65.
    auto utf16 = [](const std::string& s) {
        std::string out;
        for (char c : s) out += std::string(1, '\0') + c;
        return out;
    };
    replaceAll(oldName, newName);
    replaceAll(utf16(oldName), utf16(newName));
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed back.
    std::ofstream(to, std::ios::binary) << bytes;
    return to.string();
}

TEST(TextFontsTest, FontFileRegisteredAtRunTimeIsUsedByItsNameAndAlias) {
    const char* file = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    if (!fs::exists(file)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    TempDir folder;
    const fs::path& dir = folder.path();
    std::string copy = renamedFontCopy(file, "DejaVu Sans Mono", "Ledger Vu Mono X", dir / "ledger.ttf");
    EXPECT_FALSE(rt::Fonts::isInstalled("Ledger Vu Mono X"));
    // This lookup fails first, so the checks after registration also show that an earlier fallback
    // for the name does not stick.
    EXPECT_TRUE(rt::Fonts::resolve("Ledger Vu Mono X").fallback);

    std::string family;
    ASSERT_TRUE(rt::Fonts::registerFile(copy, "Ledger Mono", &family));
    EXPECT_EQ(family, "Ledger Vu Mono X");
    for (const char* name : {"Ledger Vu Mono X", "Ledger Mono"}) {
        EXPECT_EQ(rt::Fonts::resolve(name).family, "Ledger Vu Mono X") << name;
        EXPECT_EQ(rt::Fonts::renderedFamily(name), "Ledger Vu Mono X") << name;
    }
    // Text in it is monospaced: narrow and wide letters take the same room.
    auto measure = [](const char* text) {
        auto tf = rt::TextField::create();
        tf->setDefaultTextFormat(rt::TextFormat("Ledger Mono", 20, 0));
        tf->setText(text);
        return tf->textWidth();
    };
    EXPECT_NEAR(measure("iiii"), measure("WWWW"), 0.5);

    std::ofstream(dir / "not-a-font.ttf") << "hello";
    // A refused file must not leave its alias behind.
    EXPECT_FALSE(rt::Fonts::registerFile((dir / "not-a-font.ttf").string(), "Bogus"));
    EXPECT_TRUE(rt::Fonts::resolve("Bogus").fallback);
}

}  // namespace
