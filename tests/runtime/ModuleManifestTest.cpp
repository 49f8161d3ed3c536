// Data-module manifests: what is read from them, and the reason a malformed one is refused.
#include <gtest/gtest.h>

#include <string>

#include "module/ModuleManifest.h"

namespace {

// Feeds JSON text to the manifest parser and checks either the fields that come out or the reason
// for a refusal. A parse gives back a manifest or nothing, and in the second case the reason is in
// the string passed by pointer. An optional value of the wrong type reads as empty or zero, while
// a bad format, document class, entry list, file or kind refuses the whole manifest.
TEST(ModuleManifestTest, AManifestIsReadWithItsEntriesAndLayout) {
    std::string error;
    // The object under "unknown" and the list under "extra" repeat real key names with other
    // values. They must not leak into the manifest or into the entry around them.
    auto m = rt::ModuleManifest::parse(R"({"format": 1, "documentClass": "Pack", "width": 600, "height": 820,
        "frameRate": 24.5, "unknown": {"format": 7, "entries": 3, "layout": 1},
        "entries": [{"name": "images/a.png", "file": "files/0001.png", "kind": "bitmap", "className": "A"},
                    {"file": "files/0002.wav", "kind": "sound", "extra": [{"file": "x"}]}],
        "layout": {"children": [{"name": "a", "x": 1.5}], "on": true, "none": null}})",
                                         &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->documentClass, "Pack");
    EXPECT_EQ(m->width, 600);
    EXPECT_EQ(m->height, 820);
    // 24.5 has an exact binary form, so plain equality holds.
    EXPECT_EQ(m->frameRate, 24.5);
    // The checks below index the list, so a wrong size has to end the test here.
    ASSERT_EQ(m->entries.size(), 2u);
    EXPECT_EQ(m->entries[0].name, "images/a.png");
    EXPECT_EQ(m->entries[0].file, "files/0001.png");
    EXPECT_EQ(m->entries[0].kind, "bitmap");
    EXPECT_EQ(m->entries[0].className, "A");
    // The second entry gives neither name nor className; both read as empty and the entry is still
    // accepted.
    EXPECT_EQ(m->entries[1].name, "");
    EXPECT_EQ(m->entries[1].file, "files/0002.wav");
    EXPECT_EQ(m->entries[1].className, "");
    // Compared as parsed JSON, so spacing and key order do not matter, but the true and the null
    // have to survive.
    EXPECT_EQ(m->layout, nlohmann::json::parse(R"({"children": [{"name": "a", "x": 1.5}], "on": true, "none": null})"));
    // No entries and no layout are allowed; numbers not given read as zero.
    auto bare = rt::ModuleManifest::parse(R"({"format": 1, "documentClass": "Pack", "width": "wide"})", &error);
    ASSERT_TRUE(bare) << error;
    EXPECT_TRUE(bare->entries.empty());
    EXPECT_TRUE(bare->layout.is_null());
    // Text in place of a number counts as not given, whereas a number out of range, such as -1, is
    // refused.
    EXPECT_EQ(bare->width, 0);
}

// Where a key is given twice the last one counts, whatever either holds.
TEST(ModuleManifestTest, TheLastOfATwiceGivenKeyCounts) {
    std::string error;
    // Each pair mixes a usable value with another one. The format passes because 1 follows 2, and
    // the entries pass because the list follows the text.
    auto m = rt::ModuleManifest::parse(R"({"format": 2, "format": 1, "documentClass": 3, "documentClass": "B",
        "width": 10, "width": [1], "layout": {"a": 1}, "layout": [2],
        "entries": "none", "entries": [{"file": "f", "kind": "xml", "name": "first", "name": {"n": "x"},
                                        "className": "C", "className": "D", "kind": "text"}]})",
                                         &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->documentClass, "B");
    // The later [1] is no number, so the width is 0 and does not fall back to the earlier 10.
    EXPECT_EQ(m->width, 0);
    EXPECT_EQ(m->layout, nlohmann::json::parse("[2]"));
    ASSERT_EQ(m->entries.size(), 1u);
    // The last name is an object, so the name is empty; neither "first" nor the inner "x" is
    // taken.
    EXPECT_EQ(m->entries[0].name, "");
    EXPECT_EQ(m->entries[0].kind, "text");
    EXPECT_EQ(m->entries[0].className, "D");
    // The other way round: a good list is lost to the object after it, even though both are empty.
    auto lost = rt::ModuleManifest::parse(R"({"format": 1, "documentClass": "B", "entries": [], "entries": {}})", &error);
    EXPECT_FALSE(lost);
    EXPECT_EQ(error, "manifest: entries is not a list");
}

TEST(ModuleManifestTest, AMalformedManifestIsRefusedWithTheFirstReason) {
    // Holds the two required members without braces, so that a row can wrap them and add just the
    // fault it is about.
    const std::string ok = R"("format": 1, "documentClass": "P")";
    struct Case {
        std::string text, why;
    };
    // Rows with several faults pin the order of the checks. Broken JSON comes before everything
    // else. Format 2 is reported ahead of the bad class and width beside it, and a frameRate of
    // 1001 ahead of entries that are no list. Entries are judged in turn, so a missing file in
    // entry 0 hides the bare 1 in entry 1. Leaving entries out is allowed, but an explicit null is
    // not, and 8192 is the first size over the limit.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{", "not valid JSON"},
        {"{" + ok + "} x", "not valid JSON"},
        {"{" + ok + ", \"entries\": [1,]}", "not valid JSON"},
        {R"({"format": "x", "documentClass": 1, "width": -1)", "not valid JSON"},
        {"[1]", "not a JSON object"},
        {"\"text\"", "not a JSON object"},
        {R"({"documentClass": "P"})", "unknown format (1 expected)"},
        {R"({"format": 1.0, "documentClass": "P"})", "unknown format (1 expected)"},
        {R"({"format": "1", "documentClass": "P"})", "unknown format (1 expected)"},
        {R"({"format": 2, "documentClass": 5, "width": -1})", "unknown format (1 expected)"},
        {R"({"format": 1})", "no documentClass"},
        {R"({"format": 1, "documentClass": ["P"]})", "no documentClass"},
        {"{" + ok + ", \"width\": -1}", "width and height must be whole numbers from 0 to 8191"},
        {"{" + ok + ", \"height\": 1e10}", "width and height must be whole numbers from 0 to 8191"},
        {"{" + ok + ", \"height\": 8192}", "width and height must be whole numbers from 0 to 8191"},
        {"{" + ok + ", \"frameRate\": 1001, \"entries\": 1}", "frameRate must be from 0 to 1000"},
        {"{" + ok + ", \"entries\": {\"file\": \"f\"}}", "entries is not a list"},
        {"{" + ok + ", \"entries\": null}", "entries is not a list"},
        {"{" + ok + ", \"entries\": [{\"file\": \"f\", \"kind\": \"xml\"}, [{\"file\": \"f\"}]]}", "entry 1 is not an object"},
        {"{" + ok + ", \"entries\": [\"f\"]}", "entry 0 is not an object"},
        {"{" + ok + ", \"entries\": [{\"kind\": \"bitmap\"}, 1]}", "entry 0 names no file"},
        {"{" + ok + ", \"entries\": [{\"file\": 7, \"kind\": \"bitmap\"}]}", "entry 0 names no file"},
        {"{" + ok + ", \"entries\": [{\"file\": \"f\", \"kind\": \"movie\"}]}", "entry 0 has an unknown kind \"movie\""},
        {"{" + ok + ", \"entries\": [{\"file\": \"f\"}]}", "entry 0 has an unknown kind \"\""},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so a refusal that sets no reason cannot pass on the text of the row
        // before.
        std::string error;
        EXPECT_FALSE(rt::ModuleManifest::parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, "manifest: " + c.why) << c.text;
    }
}

}  // namespace
