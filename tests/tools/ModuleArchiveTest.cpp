/*
 * Writes small packs to module files in a temporary folder and reads them back through the
 * manifest and the member files. The pack they share has two names for one picture, so the tests
 * can follow a shared class and file through the round trip. They also require equal bytes for
 * equal input, and no module left behind when a source file is missing.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ContentGenerator.h"
#include "ModuleArchive.h"
#include "TempDir.h"
#include "rt/module/ModuleFormat.h"

using contenttools::ContentGenerator;
using contenttools::ModuleArchive;
using contenttools::PackManifest;

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Three entries where the last two share one class and one file, as the menu pack's pairs do.
PackManifest sharedPairPack(const TempDir& dir) {
    // The picture files hold plain text: the archive tests compare bytes only, and nothing here
    // decodes them.
    ContentGenerator::writeFile(dir / "gen/a.png", bytesOf("first picture"));
    ContentGenerator::writeFile(dir / "gen/b.jpg", bytesOf("shared picture"));
    PackManifest m;
    m.packClass = "MenuEmbed";
    m.entries = {{"images/menu/z.png", "a.png", "bitmap", "MenuEmbed_0"},
                 {"images/menu/win.jpg", "b.jpg", "bitmap", "MenuEmbed_1"},
                 {"images/menu/lose.jpg", "b.jpg", "bitmap", "MenuEmbed_1"}};
    return m;
}

}  // namespace

TEST(ModuleArchive, RoundTripKeepsRegistrationOrderAndTheSharedClass) {
    TempDir dir;
    ModuleArchive::write(sharedPairPack(dir), dir / "gen", dir / "pack.mod");

    const std::vector<uint8_t> head = readAll(dir / "pack.mod");
    ASSERT_GE(head.size(), 4u);
    // A written pack must be recognised from its bytes as a data module.
    EXPECT_EQ(rt::moduleKindOf(head.data(), head.size()), rt::ModuleKind::Data);

    const PackManifest back = ModuleArchive::readManifest(dir / "pack.mod");
    // The test sets only packClass, so this document class is supplied by the archive code and not
    // by the manifest passed in.
    EXPECT_EQ(back.documentClass, "rt.ContentPack");
    ASSERT_EQ(back.entries.size(), 3u);
    // Names stay in the given order, not sorted: "z" before "win" before "lose".
    EXPECT_EQ(back.entries[0].name, "images/menu/z.png");
    EXPECT_EQ(back.entries[1].name, "images/menu/win.jpg");
    EXPECT_EQ(back.entries[2].name, "images/menu/lose.jpg");
    EXPECT_EQ(back.entries[1].className, back.entries[2].className);
    // Both names must lead to one stored file, while the unrelated picture keeps its own. Reading
    // the members below then shows that the file names returned by the manifest really open the
    // right bytes.
    EXPECT_EQ(back.entries[1].file, back.entries[2].file);
    EXPECT_NE(back.entries[0].file, back.entries[1].file);
    EXPECT_EQ(ModuleArchive::readMember(dir / "pack.mod", back.entries[2].file), bytesOf("shared picture"));
    EXPECT_EQ(ModuleArchive::readMember(dir / "pack.mod", back.entries[0].file), bytesOf("first picture"));
}

TEST(ModuleArchive, SameInputGivesSameBytes) {
    TempDir dir;
    const PackManifest m = sharedPairPack(dir);
    ModuleArchive::write(m, dir / "gen", dir / "one.mod");
    ModuleArchive::write(m, dir / "gen", dir / "two.mod");
    EXPECT_EQ(readAll(dir / "one.mod"), readAll(dir / "two.mod"));
}

TEST(ModuleArchive, MissingSourceFileFailsAndLeavesNoModule) {
    TempDir dir;
    PackManifest m = sharedPairPack(dir);
    // The missing file comes last, after three entries whose files exist, so the failure is met
    // with good entries already listed. The folder is fresh, so a pack.mod found afterwards could
    // only come from this failed write.
    m.entries.push_back({"images/menu/gone.png", "gone.png", "bitmap", "MenuEmbed_2"});
    EXPECT_THROW(ModuleArchive::write(m, dir / "gen", dir / "pack.mod"), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(dir / "pack.mod"));
}
