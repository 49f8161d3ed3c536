// Data modules and pictures through the loader: the content-pack registry, shared entry classes,
// display-module layouts, and damaged archives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "ModuleTestSupport.h"
#include "module/DataModule.h"
#include "rt/module/ApplicationDomain.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/module/ContentPack.h"
#include "rt/module/DisplayModule.h"
#include "rt/module/EmbeddedAsset.h"
#include "rt/core/ModuleScope.h"
#include "rt/sound/Sound.h"
#include "rt/sound/SoundChannel.h"
#include "rt/text/TextField.h"
#include "rt/module/ZipReader.h"
#include "rt/module/ZipWriter.h"
#include "WorkerGate.h"

#include <chrono>
#include <thread>

namespace rt::test {
namespace {

// Five entries over four files: the second and third name the same file and className, so they
// stand for one class under two names, and notes.txt gives no className at all. Tests reach the
// entries by position (0 picture, 1 and 2 xml, 3 text, 4 sound), so a new entry has to go at the
// end or those indices shift.
const char* kPackManifest = R"({
  "format": 1, "documentClass": "rt.ContentPack", "frameRate": 30, "width": 600, "height": 1024,
  "entries": [
    { "name": "images/scenes/0/Banana.png", "file": "files/0001.png", "kind": "bitmap", "className": "Pack_Banana" },
    { "name": "overlay.xml", "file": "files/0002.xml", "kind": "xml", "className": "Pack_Shared" },
    { "name": "images/menu/again.xml", "file": "files/0002.xml", "kind": "xml", "className": "Pack_Shared" },
    { "name": "notes.txt", "file": "files/0003.txt", "kind": "text" },
    { "name": "sounds/click.mp3", "file": "files/0004.wav", "kind": "sound", "className": "Pack_Click" }
  ]
})";

// The paths added here have to match the "file" values in the manifest. A caller may pass another
// manifest and keep the same four files. The result is the archive's bytes, which a test writes to
// storage or cuts up first.
std::string makePack(const std::string& manifest = kPackManifest) {
    ZipWriter zip;
    zip.add("manifest.json", manifest);
    zip.add("files/0001.png", tinyPng());
    zip.add("files/0002.xml", "<promo id=\"1\"/>");
    zip.add("files/0003.txt", "Compact Disc");
    zip.add("files/0004.wav", tinyWav());
    return zip.finish();
}

class LoaderDataTest : public ModuleTest {};

// Changes a byte in the middle of an entry's data in the archive; false when the entry is not found.
// `method` is what the entry's local header says (0 stored, 8 deflated).
bool damageEntry(std::string& bytes, const std::string& name, uint16_t* method = nullptr) {
    // Zip headers are little-endian. Each char goes through uint8_t first, so a byte of 0x80 or
    // more is not sign-extended into the high bits. Bytes 34 12 give 0x34 | 0x12 << 8 = 0x1234.
    auto u16 = [&](size_t at) { return size_t(uint8_t(bytes[at])) | size_t(uint8_t(bytes[at + 1])) << 8; };
    size_t at = 0;
    // Walks the local headers from the start of the archive, each with 30 fixed bytes before its
    // name. The walk ends at the first record with another signature, such as the central
    // directory, and that is how an unknown name comes to return false.
    while (at + 30 <= bytes.size() && bytes.compare(at, 4, "PK\x03\x04", 4) == 0) {
        size_t nameLen = u16(at + 26), extraLen = u16(at + 28);
        // The packed size, put together from its low and high halves. Both finding the middle of
        // the data and stepping to the next header rely on it, so the archive must carry sizes in
        // its local headers.
        size_t size = u16(at + 18) | u16(at + 20) << 16;
        if (bytes.compare(at + 30, nameLen, name) == 0) {
            if (method) *method = static_cast<uint16_t>(u16(at + 8));
            size_t dataAt = at + 30 + nameLen + extraLen;
            // XOR with a nonzero value is certain to change the byte, and no length changes, so
            // the headers still agree and just the content is wrong. For 12 stored bytes, "Compact
            // Disc", the byte is number 6: 't' (0x74) becomes '.' (0x2e). The entry must have
            // data, since with size 0 this index lies past its end.
            bytes[dataAt + size / 2] = static_cast<char>(bytes[dataAt + size / 2] ^ 0x5a);
            return true;
        }
        at += 30 + nameLen + extraLen + size;
    }
    return false;
}

TEST_F(LoaderDataTest, AContentPackListsItsEntriesInManifestOrder) {
    writeStorageFile("pack.mod", makePack());
    auto loader = makeLoader(false);
    auto outcome = load(loader, "app-storage:/pack.mod");
    EXPECT_FALSE(outcome.anythingInsideLoad);
    ASSERT_TRUE(outcome.has("complete")) << outcome.errorText;
    auto pack = loader->content();
    // The cast gives null for other kinds of content, so this also checks which class the
    // manifest's documentClass led to.
    ASSERT_TRUE(std::dynamic_pointer_cast<ContentPack>(pack));
    // Two parallel lists: the class at an index belongs to the name at the same index. Both have
    // five elements although two entries share a class, because the lists follow entries and not
    // distinct classes.
    auto names = pack->get("assetNameArray").asList();
    auto classes = pack->get("assetDataArray").asList();
    ASSERT_EQ(names->size(), 5u);
    ASSERT_EQ(classes->size(), 5u);
    std::vector<std::string> got;
    for (auto& n : *names) got.push_back(n.toString());
    EXPECT_EQ(got, (std::vector<std::string>{"images/scenes/0/Banana.png", "overlay.xml",
                                             "images/menu/again.xml", "notes.txt", "sounds/click.mp3"}));
    EXPECT_EQ(loader->info()->width(), 600);
    EXPECT_EQ(loader->info()->frameRate(), 30);

    auto picture = std::dynamic_pointer_cast<Bitmap>(classes->at(0).as<ClassObject>()->construct());
    ASSERT_TRUE(picture && picture->bitmapData());
    // The same bytes decoded directly give the expected width, so the test holds if the sample
    // picture is replaced.
    auto expected = BitmapData::decode(tinyPng());
    ASSERT_TRUE(expected);
    EXPECT_EQ(picture->bitmapData()->width(), expected->width());
    // notes.txt has no className in the manifest, yet its place in the list still holds a class
    // that can be constructed.
    auto text = classes->at(3).as<ClassObject>()->construct();
    EXPECT_EQ(Value(text).toString(), "Compact Disc");
    auto sound = std::dynamic_pointer_cast<Sound>(classes->at(4).as<ClassObject>()->construct());
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->length(), 100, 1);
}

TEST_F(LoaderDataTest, EntriesOfOneClassShareItAndEachConstructionIsFresh) {
    writeStorageFile("pack.mod", makePack());
    auto loader = makeLoader(false);
    ASSERT_TRUE(load(loader, "app-storage:/pack.mod").has("complete"));
    auto classes = loader->content()->get("assetDataArray").asList();
    auto shared = classes->at(1).as<ClassObject>();
    // Compares identity, not content: both entries must hold the very same class object. Two equal
    // classes made from the same file would fail here.
    EXPECT_EQ(shared, classes->at(2).as<ClassObject>());
    auto one = shared->construct(), two = shared->construct();
    EXPECT_NE(one, two);
    EXPECT_EQ(Value(one).toString(), "<promo id=\"1\"/>");
    auto pic = classes->at(0).as<ClassObject>();
    auto a = std::dynamic_pointer_cast<Bitmap>(pic->construct());
    auto b = std::dynamic_pointer_cast<Bitmap>(pic->construct());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NE(a->bitmapData(), b->bitmapData());  // decoded again: changing one leaves the other
    // Named classes join the domain; the first of a name wins in a shared domain.
    EXPECT_EQ(loader->applicationDomain()->getDefinition("Pack_Shared"), shared);
    // The second loader is handed the first one's domain, so the same pack offers Pack_Shared to
    // it again. The lookup afterwards must still give the class object from the first load, or
    // code that already holds that class would disagree with the domain.
    auto again = makeLoader(false);
    ASSERT_TRUE(
        load(again, "app-storage:/pack.mod", LoaderContext{loader->applicationDomain()}).has("complete"));
    EXPECT_EQ(loader->applicationDomain()->getDefinition("Pack_Shared"), shared);
}

TEST_F(LoaderDataTest, DamagedArchivesAndManifestsGiveIoErrors) {
    std::string good = makePack();
    // The picture is packed by default so that a case fails for its own reason. The unknown kind
    // "script", for example, names files/0001.png, which does exist, so a missing file cannot be
    // what stops it.
    auto withManifest = [](const std::string& manifest, bool withFiles = true) {
        ZipWriter zip;
        zip.add("manifest.json", manifest);
        if (withFiles) zip.add("files/0001.png", tinyPng());
        return zip.finish();
    };
    // Each case is one damaged archive with a label for failure messages. The first two cut a good
    // archive: at half its length, and 10 bytes short, which reaches into the end record (at least
    // 22 bytes) that a zip reader starts from. The others are well-formed archives whose manifest
    // is wrong or absent.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated archive", good.substr(0, good.size() / 2)},
        {"cut before its directory", good.substr(0, good.size() - 10)},
        {"manifest not JSON", withManifest("{ not json")},
        {"unknown format", withManifest(R"({"format": 7, "documentClass": "rt.ContentPack"})")},
        {"unknown document class", withManifest(R"({"format": 1, "documentClass": "Evil"})")},
        {"entry file missing", withManifest(R"({"format": 1, "documentClass": "rt.ContentPack",
                          "entries": [{"name": "a", "file": "files/none.png", "kind": "bitmap"}]})")},
        {"unknown entry kind", withManifest(R"({"format": 1, "documentClass": "rt.ContentPack",
                          "entries": [{"name": "a", "file": "files/0001.png", "kind": "script"}]})")},
        {"no manifest",
         [] {
             ZipWriter z;
             z.add("other.txt", "x");
             return z.finish();
         }()},
    };
    for (auto& c : cases) {
        // Cleared for each case, because the check on the log below would otherwise be met by a
        // line left from the case before.
        logLines_.clear();
        writeStorageFile("bad.mod", c.bytes);
        auto loader = makeLoader(false);
        auto outcome = load(loader, "app-storage:/bad.mod");
        EXPECT_EQ(outcome.events.back(), "ioError") << c.what;
        EXPECT_FALSE(outcome.has("complete")) << c.what;
        EXPECT_FALSE(outcome.anythingInsideLoad) << c.what;
        // The log has to name the module, so that a failed load can be traced to its file.
        EXPECT_TRUE(logMentions("bad.mod")) << c.what;
    }
}

TEST_F(LoaderDataTest, ADamagedEntryIsCaughtAndSaysWhy) {
    // Entries stored as they are (a text, a picture, which is seen in place rather than read), one
    // deflated; a byte in the middle of each one's data is changed.
    std::string manifest = R"({"format": 1, "documentClass": "rt.ContentPack", "entries": [
        {"name": "notes.txt", "file": "files/0003.txt", "kind": "text"},
        {"name": "long.txt", "file": "files/long.txt", "kind": "text"},
        {"name": "a.png", "file": "files/0001.png", "kind": "bitmap"}]})";
    std::string longText;
    // Repetitive lines, so this entry deflates well. The numbers vary without any randomness: i =
    // 1 gives 7919 % 1000 = 919, and i = 2 gives 15838 % 1000 = 838.
    for (int i = 0; i < 2000; ++i) longText += "line " + std::to_string(i * 7919 % 1000) + " of the scene notes\n";
    // Noise does not deflate, so the archive keeps the picture as it is.
    std::string noisyPng;
    {
        BitmapData noise(24, 24, false, 0);
        // A fixed seed gives the same noise in each run, so whether the picture ends up stored or
        // deflated does not change from run to run. The shift by 8 leaves 24 bits for the colour,
        // under a full alpha of 0xFF.
        uint32_t seed = 12345;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) noise.setPixel32(x, y, 0xFF000000u | ((seed = seed * 1664525u + 1013904223u) >> 8));
        ASSERT_TRUE(noise.encodePNG(noisyPng));
    }
    // The archive is built anew for each turn, so exactly one entry is damaged at a time and the
    // error can come from no other.
    for (const char* damaged : {"files/0003.txt", "files/long.txt", "files/0001.png"}) {
        ZipWriter zip;
        zip.add("manifest.json", manifest);
        zip.add("files/0003.txt", "Compact Disc");
        zip.add("files/long.txt", longText);
        zip.add("files/0001.png", noisyPng);
        std::string bytes = zip.finish();
        uint16_t method = 0;
        ASSERT_TRUE(damageEntry(bytes, damaged, &method)) << damaged;
        // Compared as a string_view, because == on two char pointers would compare addresses. The
        // check guards the test itself: if the picture were deflated, the path for pictures seen
        // in place would go untested.
        if (std::string_view(damaged) == "files/0001.png") {
            EXPECT_EQ(method, 0u) << "stored";
        }
        writeStorageFile("crc.mod", bytes);
        logLines_.clear();
        auto loader = makeLoader(false);
        auto outcome = load(loader, "app-storage:/crc.mod");
        EXPECT_EQ(outcome.events.back(), "ioError") << damaged;
        EXPECT_TRUE(logMentions("damaged")) << damaged;
        // A damaged entry can be noticed by a checksum while the unpacking itself reports success.
        // The log must then give the damage as the reason, and not the text for success.
        EXPECT_FALSE(logMentions("No error")) << damaged;
    }
}

// A pack's sounds are inflated only when first played: the pack loads whole even when one of its
// sounds is damaged, that sound says so when played (and plays nothing), and the others play, also
// once the pack that brought them has gone.
TEST_F(LoaderDataTest, ASoundIsInflatedWhenFirstPlayedAndADamagedOneSaysSoThen) {
    std::string manifest = R"({"format": 1, "documentClass": "rt.ContentPack", "entries": [
        {"name": "sounds/first.mp3", "file": "files/0001.wav", "kind": "sound"},
        {"name": "sounds/broken.mp3", "file": "files/0002.wav", "kind": "sound"},
        {"name": "sounds/later.mp3", "file": "files/0003.wav", "kind": "sound"},
        {"name": "sounds/short.mp3", "file": "files/0004.wav", "kind": "sound"},
        {"name": "a.png", "file": "files/0005.png", "kind": "bitmap"}]})";
    ZipWriter zip;
    zip.add("manifest.json", manifest);
    zip.add("files/0001.wav", tinyWav(3000, true));
    zip.add("files/0002.wav", tinyWav(2000, true));
    zip.add("files/0003.wav", tinyWav(1500, true));
    zip.add("files/0004.wav", tinyWav());  // shorter than any header read: read whole
    zip.add("files/0005.png", tinyPng());
    std::string bytes = zip.finish();
    uint16_t method = 0;
    ASSERT_TRUE(damageEntry(bytes, "files/0002.wav", &method));
    // Also a guard on the test: a stored sound would have nothing to inflate, and the delay
    // checked below would not be exercised.
    EXPECT_EQ(method, 8u) << "deflated";
    writeStorageFile("sounds.mod", bytes);
    auto loader = makeLoader(false);
    auto outcome = load(loader, "app-storage:/sounds.mod");
    ASSERT_TRUE(outcome.has("complete")) << outcome.errorText;
    auto classes = loader->content()->get("assetDataArray").asList();
    ASSERT_EQ(classes->size(), 5u);
    std::vector<std::shared_ptr<Sound>> sounds;
    // Stops before index 4, which is the picture: the cast to Sound would give null there.
    for (size_t i = 0; i < 4; ++i) {
        sounds.push_back(std::dynamic_pointer_cast<Sound>(classes->at(i).as<ClassObject>()->construct()));
        ASSERT_TRUE(sounds.back()) << i;
    }
    // Lengths come from the headers, before anything is inflated.
    EXPECT_NEAR(sounds[0]->length(), 3000, 1);
    EXPECT_NEAR(sounds[1]->length(), 2000, 1);
    EXPECT_NEAR(sounds[2]->length(), 1500, 1);
    EXPECT_NEAR(sounds[3]->length(), 100, 1);
    // The damaged sound has by now been loaded, constructed and asked for its length. No complaint
    // so far shows that its data has not been gone through yet.
    EXPECT_FALSE(logMentions("damaged"));

    logLines_.clear();
    auto channel = sounds[0]->play();
    ASSERT_TRUE(channel);
    EXPECT_NEAR(channel->position(), 0, 1);
    EXPECT_TRUE(sounds[3]->play());
    // A sound that cannot be inflated gives a null channel, so a caller has to check what play
    // returns.
    EXPECT_FALSE(sounds[1]->play());
    EXPECT_TRUE(logMentions("sounds/broken.mp3"));
    EXPECT_TRUE(logMentions("damaged"));
    // Cleared between the two plays, so that the check below sees only what the second one logs.
    logLines_.clear();
    EXPECT_FALSE(sounds[1]->play());  // still nothing, and said once
    EXPECT_FALSE(logMentions("damaged"));

    // The pack goes: what its sounds need went with them.
    classes.reset();
    loader->unload();
    loader.reset();
    // Time passes before the next play, so that anything put off until a later turn of the loop is
    // gone too.
    runtime_->advance(100);
    auto later = sounds[2]->play();
    ASSERT_TRUE(later);
    EXPECT_NEAR(sounds[2]->length(), 1500, 1);
    EXPECT_TRUE(sounds[0]->play());
    runtime_->advance(200);
    // A channel alone would not prove that there is sound. After 200 of running time the position
    // must have passed 100, so the data inflated late is really being played.
    EXPECT_GT(later->position(), 100);
}

TEST_F(LoaderDataTest, ModulesThatWouldInflatePastTheBudgetAreRefusedBeforeInflating) {
    // Builds the manifest and the files side by side, which is why the manifest is added last. The
    // raw strings stop and resume around each number: for i = 0 the pieces join to {"name": "e0",
    // "file": "files/0.bin", "kind": "binary"}. The comma goes before each entry but the first.
    auto packOf = [](int entries, size_t entrySize, char fill) {
        ZipWriter zip;
        std::string manifest = R"({"format": 1, "documentClass": "rt.ContentPack", "entries": [)";
        for (int i = 0; i < entries; ++i) {
            std::string file = "files/" + std::to_string(i) + ".bin";
            manifest += std::string(i ? "," : "") + R"({"name": "e)" + std::to_string(i) + R"(", "file": ")" + file +
                        R"(", "kind": "binary"})";
            zip.add(file, std::string(entrySize, fill));
        }
        zip.add("manifest.json", manifest + "]}");
        return zip.finish();
    };
    // Zeros compress a thousandfold: an entry of 8 MB in a few kilobytes is a bomb.
    std::string bomb = packOf(1, 8u << 20, '\0');
    // Makes sure that the test data is what it claims: 8388608 bytes packed into fewer than 65536,
    // a ratio above 128.
    ASSERT_LT(bomb.size(), 64u << 10);
    writeStorageFile("bomb.mod", bomb);
    auto loader = makeLoader(false);
    EXPECT_EQ(load(loader, "app-storage:/bomb.mod").events.back(), "ioError");
    EXPECT_TRUE(logMentions("compression bomb"));
    // Over the budget in declared sizes, each entry alone acceptable (small enough to skip the ratio check).
    size_t entrySize = DataModule::kRatioCheckedAbove;
    // The smallest number of such entries that goes over the budget. With a budget of 10 and
    // entries of 4 it would be 10 / 4 + 1 = 3, or 12 in all; with 12 and 4 it is 4, or 16. The
    // extra one is needed in the exact case too, where three entries would just fit.
    int count = static_cast<int>(DataModule::kMaxModuleBytes / entrySize) + 1;
    std::string over = packOf(count, entrySize, '\0');
    writeStorageFile("big.mod", over);
    logLines_.clear();
    auto bigLoader = makeLoader(false);
    EXPECT_EQ(load(bigLoader, "app-storage:/big.mod").events.back(), "ioError");
    // A different message from the one for the bomb, which shows that the total was refused and
    // not the ratio of a single entry.
    EXPECT_TRUE(logMentions("larger than"));
    // Ordinary content still loads.
    writeStorageFile("fine.mod", packOf(3, 4096, 'x'));
    auto fine = makeLoader(false);
    EXPECT_TRUE(load(fine, "app-storage:/fine.mod").has("complete"));
}

TEST_F(LoaderDataTest, APictureNamedByManyEntriesIsDecodedOnceAndEachCopyIsItsOwn) {
    ZipWriter zip;
    std::string manifest = R"({"format": 1, "documentClass": "rt.ContentPack", "entries": [)";
    // Forty entries with a name and class each, Pic0 to Pic39, over one file. Sharing therefore
    // has to go by file, as the class names have nothing in common.
    for (int i = 0; i < 40; ++i)
        manifest += std::string(i ? "," : "") + R"({"name": "pic)" + std::to_string(i) +
                    R"(.png", "file": "files/pic.png", "kind": "bitmap", "className": "Pic)" + std::to_string(i) + R"("})";
    manifest += R"(, {"name": "broken.png", "file": "files/broken.png", "kind": "bitmap", "className": "Broken1"},
                     {"name": "broken2.png", "file": "files/broken.png", "kind": "bitmap", "className": "Broken2"}]})";
    zip.add("manifest.json", manifest);
    zip.add("files/pic.png", tinyPng());
    // These bytes are no picture, yet the load below still has to complete: an entry that cannot
    // be decoded costs only itself.
    zip.add("files/broken.png", "not a picture at all");
    writeStorageFile("many.mod", zip.finish());
    auto loader = makeLoader(false);
    ASSERT_TRUE(load(loader, "app-storage:/many.mod").has("complete"));
    auto classes = loader->content()->get("assetDataArray").asList();
    auto first = std::dynamic_pointer_cast<Bitmap>(classes->at(0).as<ClassObject>()->construct());
    auto last = std::dynamic_pointer_cast<Bitmap>(classes->at(39).as<ClassObject>()->construct());
    ASSERT_TRUE(first && last);
    // Remembered before anything is written, as the value that later copies must still show.
    uint32_t original = first->bitmapData()->getPixel32(0, 0);
    EXPECT_EQ(last->bitmapData()->getPixel32(0, 0), original);
    // Changing one copy leaves the next picture made from the same file as it was decoded.
    first->bitmapData()->setPixel32(0, 0, 0xFF123456);
    auto again = std::dynamic_pointer_cast<Bitmap>(classes->at(1).as<ClassObject>()->construct());
    EXPECT_EQ(again->bitmapData()->getPixel32(0, 0), original);
    EXPECT_NE(again->bitmapData(), last->bitmapData());
    // A broken file is tried (and reported) once, however many entries name it, from opening on.
    classes->at(40).as<ClassObject>()->construct();
    classes->at(41).as<ClassObject>()->construct();
    classes->at(41).as<ClassObject>()->construct();
    int reports = 0;
    for (const auto& line : logLines_) reports += line.find("cannot be decoded") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

/// Resident memory of this process, in bytes.
uint64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t size = 0, resident = 0;
    // The first two fields of statm are the total and the resident size, counted in pages. 2500
    // resident pages of 4096 bytes give 10240000. If the file cannot be read, both stay 0 and so
    // does the result.
    statm >> size >> resident;
    return resident * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

/// A pack whose entries each name one of `files`, in turn.
std::string packNaming(const std::vector<std::pair<std::string, std::string>>& files, int entries) {
    ZipWriter zip;
    std::string manifest = R"({"format": 1, "documentClass": "rt.ContentPack", "entries": [)";
    // The remainder deals the files out in turn: five entries over two files name 0, 1, 0, 1, 0.
    // The list must not be empty, since the remainder would then divide by zero.
    for (int i = 0; i < entries; ++i)
        manifest += std::string(i ? "," : "") + R"({"name": "pic)" + std::to_string(i) + R"(.png", "file": ")" +
                    files[static_cast<size_t>(i) % files.size()].first + R"(", "kind": "bitmap", "className": "Pic)" +
                    std::to_string(i) + R"("})";
    zip.add("manifest.json", manifest + "]}");
    // Each file goes in once, however many entries name it, so the archive's size follows the
    // files and not the entries.
    for (const auto& [name, bytes] : files) zip.add(name, bytes);
    return zip.finish();
}

TEST_F(LoaderDataTest, FortyEntriesOfOneLargePictureShareItsPixelsUntilOneChanges) {
    // A flat 2048x2048 picture: a few kilobytes packed, 16 MB decoded.
    std::string png;
    ASSERT_TRUE(BitmapData(2048, 2048, true, 0xFF3366CC).encodePNG(png));
    const uint64_t pixels = BitmapData::memoryFor(2048, 2048);
    writeStorageFile("forty.mod", packNaming({{"files/big.png", png}}, 40));
    auto loader = makeLoader(false);
    ASSERT_TRUE(load(loader, "app-storage:/forty.mod").has("complete"));
    auto classes = loader->content()->get("assetDataArray").asList();
    // Taken after the load, so what opening the pack used is left out and the growth measured is
    // that of the forty constructions.
    uint64_t before = residentBytes();
    std::vector<std::shared_ptr<Bitmap>> made;
    for (size_t i = 0; i < 40; ++i) made.push_back(std::dynamic_pointer_cast<Bitmap>(classes->at(i).as<ClassObject>()->construct()));
    for (const auto& bitmap : made) ASSERT_TRUE(bitmap && bitmap->bitmapData());
    // Forty pictures, the pixels of a few: whole copies would take 640 MB.
    EXPECT_LT(residentBytes() - before, 4 * pixels);
    for (const auto& bitmap : made) EXPECT_TRUE(bitmap->bitmapData()->sharesPixelsWith(*made[1]->bitmapData()));
    // A change takes pixels of its own; the others keep theirs.
    made[1]->bitmapData()->setPixel32(5, 5, 0xFF00FF00);
    EXPECT_EQ(made[1]->bitmapData()->getPixel32(5, 5), 0xFF00FF00u);
    EXPECT_FALSE(made[1]->bitmapData()->sharesPixelsWith(*made[2]->bitmapData()));
    EXPECT_EQ(made[2]->bitmapData()->getPixel32(5, 5), 0xFF3366CCu);
    // A second way of writing, by area instead of by pixel, has to separate the pixels just the
    // same.
    made[2]->bitmapData()->fillRect({0, 0, 4, 4}, 0xFF000000);
    EXPECT_EQ(made[3]->bitmapData()->getPixel32(0, 0), 0xFF3366CCu);
    // Constructed after both changes. It is checked at (5,5), which made[1] wrote, and at (0,0),
    // which made[2] filled, so neither change may have reached the pixels that new pictures start
    // from.
    auto later = std::dynamic_pointer_cast<Bitmap>(classes->at(4).as<ClassObject>()->construct());
    EXPECT_EQ(later->bitmapData()->getPixel32(5, 5), 0xFF3366CCu);
    EXPECT_EQ(later->bitmapData()->getPixel32(0, 0), 0xFF3366CCu);
}

TEST_F(LoaderDataTest, APackWhosePicturesWouldDecodePastTheBudgetIsRefusedBeforeDecoding) {
    // Only a header: each file claims a 4096x4096 picture (64 MB decoded) in a few bytes.
    auto header = [](uint32_t width, uint32_t height) {
        // The length is given because the text contains zero bytes, at which a plain C string
        // would end: 8 bytes of signature, 4 of chunk length and 4 of chunk type make 16.
        std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        // PNG stores its numbers with the high byte first, so 4096 (0x00001000) is written as 00
        // 00 10 00. With both numbers and the five bytes that close the header fields, a file is
        // 29 bytes long.
        for (uint32_t v : {width, height})
            for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>(v >> shift));
        return png + std::string("\x08\x06\0\0\0", 5);
    };
    std::vector<std::pair<std::string, std::string>> files;
    // One picture more than the budget has room for, by the same reckoning as for declared sizes.
    // Each gets a file of its own below, as entries of one shared file would count once.
    size_t count = static_cast<size_t>(DataModule::kMaxModuleBytes / BitmapData::memoryFor(4096, 4096)) + 1;
    for (size_t i = 0; i < count; ++i) files.push_back({"files/" + std::to_string(i) + ".png", header(4096, 4096)});
    writeStorageFile("heavy.mod", packNaming(files, static_cast<int>(count)));
    auto loader = makeLoader(false);
    uint64_t before = residentBytes();
    EXPECT_EQ(load(loader, "app-storage:/heavy.mod").events.back(), "ioError");
    EXPECT_TRUE(logMentions("decoded pictures together are larger than")) << ::testing::PrintToString(logLines_);
    // Memory must have grown by less than a single one of these pictures, which shows that the
    // refusal came from the sizes in the headers, before any pixels were set aside.
    EXPECT_LT(residentBytes() - before, BitmapData::memoryFor(4096, 4096));
    // One file named by as many entries is one picture's pixels, within the budget; so are pictures
    // over the size limits, which are refused one by one and never take their pixels.
    std::vector<std::pair<std::string, std::string>> within = {{"files/one.png", header(4096, 4096)}};
    for (size_t i = 0; i < count; ++i) within.push_back({"files/huge" + std::to_string(i) + ".png", header(20000, 20000)});
    // There are count + 1 files here, and 2 * count entries are enough to name each of them at
    // least once, as count is at least 1.
    writeStorageFile("shared.mod", packNaming(within, static_cast<int>(2 * count)));
    logLines_.clear();
    auto sharedLoader = makeLoader(false);
    EXPECT_TRUE(load(sharedLoader, "app-storage:/shared.mod").has("complete"));
}

TEST_F(LoaderDataTest, AnEmptyEntryIsWrittenAndReadBackEmpty) {
    // Found by fuzzing: the writer leaked the buffer of an empty entry (the sanitizer build reports it).
    ZipWriter zip;
    zip.add("empty.txt", "");
    zip.add("full.txt", "x");
    // Starts with text in it, so the check for an empty result passes only if read really replaced
    // the old content.
    std::string error, text = "not read";
    auto reader = ZipReader::open(zip.finish(), &error);
    ASSERT_TRUE(reader) << error;
    EXPECT_TRUE(reader->read("empty.txt", text, &error)) << error;
    EXPECT_EQ(text, "");
}

TEST_F(LoaderDataTest, ManifestSizesOutOfRangeAreRefused) {
    // "1e300" and "1e20" are valid JSON numbers but fit no int, and converting such a double to
    // int is undefined in C++, so the range has to be checked on the double. "-1" and "8192" would
    // convert without trouble and are refused for their value alone.
    for (const char* size : {"1e300", "-1", "8192", "1e20"}) {
        ZipWriter zip;
        zip.add("manifest.json", std::string(R"({"format": 1, "documentClass": "rt.ContentPack", "width": )") + size + "}");
        writeStorageFile("wide.mod", zip.finish());
        logLines_.clear();
        auto loader = makeLoader(false);
        EXPECT_EQ(load(loader, "app-storage:/wide.mod").events.back(), "ioError") << size;
        EXPECT_TRUE(logMentions("width and height")) << size;
    }
}

TEST_F(LoaderDataTest, ADisplayModuleBuildsItsNamedTreeAndIsNoPack) {
    ZipWriter zip;
    // The layout mixes good nodes with bad ones: "ghost" names an entry that does not exist,
    // "script" is not a known type, and page2 gives no type yet still has to appear with its text
    // inside. Bad nodes are dropped one by one, and the module loads without them.
    zip.add("manifest.json", R"({
      "format": 1, "documentClass": "rt.DisplayModule", "width": 400, "height": 300,
      "entries": [ { "name": "logo.png", "file": "f/logo.png", "kind": "bitmap" } ],
      "layout": { "children": [
        { "type": "container", "name": "page1", "x": 10, "y": 20, "children": [
            { "type": "bitmap", "name": "logo", "entry": "logo.png", "x": 5 },
            { "type": "bitmap", "name": "ghost", "entry": "missing.png" },
            { "type": "script", "name": "evil" } ] },
        { "name": "page2", "visible": false, "children": [
            { "type": "text", "name": "playerName", "text": "Guest", "input": true, "width": 180, "height": 24,
              "font": "Arial", "size": 18, "color": "0xFF0000" } ] } ] }
    })");
    zip.add("f/logo.png", tinyPng());
    writeStorageFile("picker.mod", zip.finish());
    auto loader = makeLoader();
    ASSERT_TRUE(load(loader, "app-storage:/picker.mod").has("complete"));
    auto module = std::dynamic_pointer_cast<DisplayModule>(loader->content());
    ASSERT_TRUE(module);
    // A display module has no asset lists, so code that asks for one gets undefined and can tell
    // it from a content pack.
    EXPECT_TRUE(module->get("assetNameArray").isUndefined());
    ASSERT_EQ(module->numChildren(), 2);
    auto page1 = std::dynamic_pointer_cast<DisplayObjectContainer>(module->getChildAt(0));
    ASSERT_TRUE(page1);
    EXPECT_EQ(page1->name(), "page1");
    EXPECT_EQ(page1->x(), 10);
    ASSERT_EQ(page1->numChildren(), 1);  // the missing picture and the unknown type are left out
    // Searches below the top level: the logo sits inside page1 and not directly in the module.
    auto logo = std::dynamic_pointer_cast<Bitmap>(module->findByName("logo"));
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->x(), 5);
    EXPECT_FALSE(module->getChildAt(1)->visible());
    auto name = std::dynamic_pointer_cast<TextField>(module->findByName("playerName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "Guest");
    EXPECT_EQ(name->type(), TextFieldType::Input);
    // The colour is given as the string "0xFF0000" in the manifest and has to arrive as a number.
    EXPECT_EQ(name->textColor(), 0xFF0000u);
    EXPECT_EQ(name->fieldWidth(), 180);
    EXPECT_EQ(loader->info()->width(), 400);
    EXPECT_TRUE(logMentions("missing.png"));
}

TEST_F(LoaderDataTest, ALoadThatAModuleStartedEndsWithTheModule) {
    writeStorageFile("pack.mod", makePack());
    auto scope = ModuleScope::create("game.mod");
    // Both loaders are created while the scope is entered, which ties them to it. They are used
    // after the block has ended, so what counts is where a loader was made and not where load is
    // called.
    std::shared_ptr<Loader> nested, finished;
    {
        ModuleScope::Enter enter(scope);  // as the game's asset library would, from its own code
        nested = std::make_shared<Loader>();
        finished = std::make_shared<Loader>();
    }
    ASSERT_TRUE(load(finished, "app-storage:/pack.mod").has("complete"));
    auto outcome = run(nested, [&] {
        nested->load("app-storage:/pack.mod");
        // Stopped right after the load has begun, before it could answer. The load must end in
        // silence: neither complete nor ioError may reach the listeners.
        scope->stop();
    });
    EXPECT_TRUE(outcome.events.empty());
    EXPECT_EQ(nested->content(), nullptr);
    EXPECT_EQ(finished->content(), nullptr);  // what it had loaded is let go as well
}

TEST_F(LoaderDataTest, APictureLoadsAsABitmapWhateverItsName) {
    // The .dat ending says nothing about a picture, so the loader has to recognise it by its
    // content. With no manifest to read, the reported width has to match the picture's own.
    writeStorageFile("zkSplash.dat", tinyPng());
    auto loader = makeLoader();
    auto outcome = load(loader, "app-storage:/zkSplash.dat");
    ASSERT_TRUE(outcome.has("complete")) << outcome.errorText;
    auto picture = std::dynamic_pointer_cast<Bitmap>(loader->content());
    ASSERT_TRUE(picture);
    EXPECT_EQ(loader->info()->width(), picture->bitmapData()->width());
}


// Under the real clock the loop does not wait for the pictures: frames go on, and the module is
// made once the workers are done, with the same pixels; a load closed or dropped meanwhile says nothing.
TEST_F(LoaderDataTest, ThePicturesDecodeWhileTheLoopGoesOn) {
    // The fixture's runtime is replaced by one that does not wait for its workers. The stage goes
    // before the runtime it was set on, and a new one is made once the new runtime stands.
    stage_.reset();
    runtime_.reset();
    runtime_ = std::make_unique<TestRuntime>(Runtime::Options{
        .storageDir = storage_.string(), .applicationDir = APP_DIR, .waitForWorkers = false});
    stage_ = Stage::create(600, 1024);
    runtime_->setStage(stage_);
    writeStorageFile("pack.mod", makePack());
    enum class Then { Wait, Close, Drop };
    for (Then then : {Then::Wait, Then::Close, Then::Drop}) {
        SCOPED_TRACE(static_cast<int>(then));
        auto loader = makeLoader(false);
        std::vector<std::string> events;
        for (const char* type : {"init", "complete", "ioError"})
            loader->info()->addEventListener(type, [&events, type](Event&) { events.push_back(type); });
        // Holds the workers back until release, so the state in which the module is read but its
        // pictures are not done lasts as long as the checks need it.
        WorkerGate gate;
        loader->load("app-storage:/pack.mod");
        uint64_t frames = runtime_->frameCount();
        runtime_->advance(200);
        EXPECT_GE(runtime_->frameCount(), frames + 5) << "frames are drawn meanwhile";
        EXPECT_TRUE(events.empty()) << "nothing is made before its pictures";
        if (then == Then::Close) loader->close();
        // A weak pointer does not keep the loader alive, so it can show later whether a loader
        // that was dropped is really gone or still held by its unfinished load.
        std::weak_ptr<Loader> gone = loader;
        if (then == Then::Drop) loader.reset();
        gate.release();
        // The workers run in real time while advance moves the runtime's own clock, so each turn
        // also sleeps for a moment to let them get on. A closed or dropped load runs through all
        // 2000 turns, which gives a late event ample chance to show up.
        for (int i = 0; i < 2000 && events.empty(); ++i) {
            runtime_->advance(10);
            if (events.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (then != Then::Wait) {
            runtime_->advance(100);
            EXPECT_TRUE(events.empty());
            // After Drop nothing may still own the loader. After Close the local variable does, so
            // there the pointer is expected to be alive.
            EXPECT_TRUE(gone.expired() || then == Then::Close);
            continue;
        }
        ASSERT_EQ(events, (std::vector<std::string>{"init", "complete"}));
        auto pack = loader->content();
        auto cls = pack->get("assetDataArray").asList()->at(0).as<ClassObject>();
        auto picture = std::dynamic_pointer_cast<Bitmap>(cls->construct());
        ASSERT_TRUE(picture);
        auto direct = BitmapData::decode(tinyPng());
        for (int x = 0; x < 2; ++x) EXPECT_EQ(picture->bitmapData()->getPixel32(x, 0), direct->getPixel32(x, 0));
    }
}


// Quitting while a module's pictures decode (the loop going on meanwhile): the loop and its loader
// go first, the workers finish on what they own, and nothing is touched after it has gone.
TEST_F(LoaderDataTest, QuittingWhileThePicturesDecodeEndsCleanly) {
    writeStorageFile("pack.mod", makePack());
    stage_.reset();
    runtime_.reset();
    runtime_ = std::make_unique<TestRuntime>(Runtime::Options{
        .storageDir = storage_.string(), .applicationDir = APP_DIR, .waitForWorkers = false});
    auto loader = makeLoader(false);
    bool answered = false;
    loader->info()->addEventListener("complete", [&answered](Event&) { answered = true; });
    WorkerGate gate;
    loader->load("app-storage:/pack.mod");
    runtime_->advance(100);  // read, its pictures queued behind the held workers
    // Guards the test: with nothing queued, the shutdown below would not happen in the middle of
    // decoding.
    EXPECT_GT(workers::queued(), 0u);
    // The order under test: the runtime goes first, then the loader, and only then may the workers
    // move. Releasing the gate earlier could let them finish before anything was torn down.
    runtime_.reset();
    loader.reset();
    gate.release();
    for (int i = 0; i < 1000 && workers::queued() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // An empty queue does not mean that the last piece of work is finished, so what was just taken
    // from it gets a little more time before the test ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(workers::queued(), 0u);
    EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace rt::test
