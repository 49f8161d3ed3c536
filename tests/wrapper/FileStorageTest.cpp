// Stored copies in place of packaged files: the flat name, the lookup and the write, all kept
// inside the storage folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "TestRuntime.h"
#include "rt/core/Error.h"
#include "rt/core/Runtime.h"
#include "rt/net/URLLoader.h"
#include "rt/net/URLRequest.h"
#include "zkgamewrapper/FileStorage.h"

using brindlecove::zkgamewrapper::FileStorage;
namespace fs = std::filesystem;

namespace {

// The application and storage folders are siblings inside one temporary folder, so a file that
// escapes the store still lands where the tests can find it.
class FileStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = folder_.path();
        fs::create_directories(dir_ / "app");
        fs::create_directories(dir_ / "store");
        runtime_ = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{
            .storageDir = (dir_ / "store").string(), .applicationDir = (dir_ / "app").string()});
    }
    void TearDown() override { runtime_.reset(); }
    void put(const fs::path& where, const std::string& text) {
        fs::create_directories(where.parent_path());
        std::ofstream(where, std::ios::binary) << text;
    }
    std::string read(const fs::path& where) {
        std::ifstream in(where, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempDir folder_;
    fs::path dir_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
};

// In the expected addresses the first slash and the first backslash each become an underscore and
// a second slash stays: a/b/c.mod is found as a_b/c.mod, a/b\c as a_b_c. A stored copy comes back
// as an app-storage address; the name returned unchanged means the packaged file.
TEST_F(FileStorageTest, LooksUpTheFlatNameAndHandsOutOnlyWhatLiesInsideTheStorageFolder) {
    auto store = dir_ / "store";
    put(store / "larkspurquest_sceneData.xml", "<scenes/>");
    put(store / "a_b" / "c.mod", "PK\x03\x04");
    put(store / "a_b_c", "x");
    put(store / "my file#1.xml", "x");
    fs::create_directories(store / "larkspurquest_daily");
    put(dir_ / "outside.txt", "secret");
    put(dir_ / "outdir" / "x", "secret");
    fs::create_symlink(dir_ / "outside.txt", store / "link_out");
    fs::create_directory_symlink(dir_ / "outdir", store / "dir_out");
    // The literal is split because E is a hex digit and would otherwise join the escape before it.
    // The ending alone does not decide: a_b/c.mod above has other first bytes and is handed out,
    // while this file is not.
    put(store / "game.mod", std::string("\x7f"
                                        "ELF",
                                        4) +
                                "code");
    put(store / "larkspurquest_game.mod", std::string("\x7f"
                                                      "ELF",
                                                      4));

    // A space and a # come back as %20 and %23, since a bare # would start a fragment. The name
    // with a null character is built with its length of 3, or the string would stop after its
    // first letter.
    const std::pair<std::string, std::string> cases[] = {
        {"sceneData.xml", "sceneData.xml"},
        {"larkspurquest/sceneData.xml", "app-storage:/larkspurquest_sceneData.xml"},
        {"larkspurquest\\sceneData.xml", "app-storage:/larkspurquest_sceneData.xml"},
        {"a/b/c.mod", "app-storage:/a_b/c.mod"},
        {"a/b\\c", "app-storage:/a_b_c"},
        {"my file#1.xml", "app-storage:/my%20file%231.xml"},
        {"larkspurquest/daily", "app-storage:/larkspurquest_daily"},  // a folder counts
        // Hostile names: never an address outside, always the packaged name back.
        {"../outside.txt", "../outside.txt"},
        {"x/../../outside.txt", "x/../../outside.txt"},
        {"a/..\\..\\outside.txt", "a/..\\..\\outside.txt"},
        {"/etc/passwd", "/etc/passwd"},
        {"..", ".."},
        {".", "."},
        {"", ""},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"link/out", "link/out"},
        {"dir/out/x", "dir/out/x"},
        // A stored code module is never loaded: the packaged one is.
        {"game.mod", "game.mod"},
        {"larkspurquest/game.mod", "larkspurquest/game.mod"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(FileStorage::getFilePath(name), expected) << name;

    // The lookup asks the disk anew, so once a stored copy is removed the packaged file takes over
    // again.
    fs::remove(store / "larkspurquest_sceneData.xml");
    EXPECT_EQ(FileStorage::getFilePath("larkspurquest/sceneData.xml"), "larkspurquest/sceneData.xml");
    EXPECT_EQ(FileStorage::getStorageDirectory(), store.string());
}

// The lookup escapes the name and the loader has to undo that; if the two disagreed, the file
// would not be found and body would stay empty.
TEST_F(FileStorageTest, TheAddressHandedOutLoadsTheStoredCopy) {
    put(dir_ / "store" / "my file#1.xml", "stored copy");
    auto loader = rt::URLLoader::create();
    std::string body;
    loader->addEventListener("complete", [&](rt::Event&) { body = loader->data().toString(); });
    loader->load(rt::URLRequest(FileStorage::getFilePath("my file#1.xml")));
    runtime_->advance(1);
    EXPECT_EQ(body, "stored copy");
}

TEST_F(FileStorageTest, StoresWholeFilesUnderTheFlatNameAndRefusesNamesThatLeave) {
    auto store = dir_ / "store";
    FileStorage::storeFile("larkspurquest/sceneData.xml", "a long first version");
    // The second text is shorter, so a tail left over from the first would show in the read below.
    FileStorage::storeFile("larkspurquest/sceneData.xml", "short");
    EXPECT_EQ(read(store / "larkspurquest_sceneData.xml"), "short");
    FileStorage::storeFile("a/b/c.xml", "deep");
    EXPECT_EQ(read(store / "a_b" / "c.xml"), "deep");
    EXPECT_EQ(FileStorage::getFilePath("a/b/c.xml"), "app-storage:/a_b/c.xml");

    put(dir_ / "outside.txt", "secret");
    fs::create_symlink(dir_ / "outside.txt", store / "link_out");
    // The name link/out flattens to link_out, which exists as a link to outside.txt; writing
    // through it would overwrite that file.
    for (const std::string name :
         {"x/../../outside.txt", "a/..\\..\\outside.txt", "..", "", "link/out", "a/b\\c\\d", "q/../.."}) {
        // Refused for leaving the folder, before any write is tried.
        try {
            // A try block instead of EXPECT_THROW, because the error's name is checked too: it
            // tells a refused name from some other failure of the write.
            FileStorage::storeFile(name, "garbage");
            ADD_FAILURE() << name << " was stored";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.name(), "SecurityError") << name << ": " << e.what();
        }
    }
    // A link to nothing outside is not the store's to replace: the write is refused, the link
    // stays, and nothing appears where it pointed.
    fs::create_symlink(dir_ / "missing.txt", store / "dangling_x");
    EXPECT_THROW(FileStorage::storeFile("dangling/x", "inside"), rt::Error);
    EXPECT_TRUE(fs::is_symlink(store / "dangling_x"));
    EXPECT_FALSE(fs::exists(dir_ / "missing.txt"));
    EXPECT_EQ(read(dir_ / "outside.txt"), "secret");
    // Listing the whole temporary folder catches stray files, half-written copies and folders made
    // for refused names. Links are listed but not followed, and the sort is needed because
    // directory order is unspecified.
    std::vector<std::string> left;
    for (auto& e : fs::recursive_directory_iterator(dir_))
        left.push_back(e.path().lexically_relative(dir_).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"app", "outside.txt", "store", "store/a_b", "store/a_b/c.xml",
                                              "store/dangling_x", "store/larkspurquest_sceneData.xml",
                                              "store/link_out"}));
}

}  // namespace
