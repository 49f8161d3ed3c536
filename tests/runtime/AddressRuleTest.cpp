// One rule for what a load may reach: the store, the module loader and URLLoader refuse the same
// hostile addresses and take the same good one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "ModuleTestSupport.h"
#include "rt/net/URLLoader.h"
#include "rt/net/URLRequest.h"
#include "rt/storage/Address.h"
#include "rt/storage/FileStore.h"

namespace rt::test {
namespace {

namespace fs = std::filesystem;

// Each test feeds address strings to the ways into a load and compares the answers, so a rule
// changed in one place alone shows up as a disagreement. The fixture lays out one picture inside
// the storage folder, a second in a folder beside it, and a link from the first folder to the
// second. The helpers reduce the store to a yes or no and URLLoader to the names of its events.
class AddressRuleTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // The name begins with the whole storage path, so a comparison of leading text alone would
        // count this folder as inside storage.
        outside_ = storage_.string() + "-outside";
        fs::create_directories(outside_);
        std::ofstream(outside_ / "pic.png", std::ios::binary) << tinyPng();
        fs::create_symlink(outside_, storage_ / "link_out");
        writeStorageFile("pic.png", tinyPng());
    }
    void TearDown() override {
        fs::remove_all(outside_);
        ModuleTest::TearDown();
    }

    bool storeReads(const std::string& address) {
        std::string bytes;
        return FileStore::read(address, bytes);
    }
    // Turns the runtime at most five times and stops at the first event, so an empty result means
    // that nothing was reported in those turns.
    std::vector<std::string> urlLoaderEvents(const std::string& address) {
        auto loader = URLLoader::create(URLLoaderDataFormat::Binary);
        std::vector<std::string> events;
        for (const char* type : {"complete", "ioError", "securityError"})
            loader->addEventListener(type, [&events, type](Event&) { events.push_back(type); });
        loader->load(URLRequest(address));
        for (int i = 0; i < 5 && events.empty(); ++i) runtime_->advance(0);
        return events;
    }

    fs::path outside_;
};

TEST_F(AddressRuleTest, EveryWayInRefusesTheSameHostileAddresses) {
    const std::string out = outside_.string();
    // With storage at /tmp/s, the parent case becomes app-storage:/../s-outside/pic.png. The
    // encoded absolute case drops the leading slash of the path because %2F supplies it. Except
    // for the ftp row, the addresses lead to a picture that exists, so a refusal can't be mistaken
    // for a missing file.
    const std::vector<std::pair<const char*, std::string>> hostile = {
        {"parent folder", "app-storage:/../" + outside_.filename().string() + "/pic.png"},
        {"absolute path", out + "/pic.png"},
        {"file address outside", "file://" + out + "/pic.png"},
        {"link in the storage folder leading out", "app-storage:/link_out/pic.png"},
        {"percent-encoded dots", "app-storage:/%2e%2e/" + outside_.filename().string() + "/pic.png"},
        {"percent-encoded absolute path", "app-storage:/%2F" + out.substr(1) + "/pic.png"},
        {"another scheme", "ftp://127.0.0.1/pic.png"},
    };
    for (const auto& [what, address] : hostile) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(resolveAddress(address).refused()) << address;
        EXPECT_FALSE(storeReads(address));
        auto loaded = load(makeLoader(false), address);
        EXPECT_TRUE(loaded.has("securityError")) << loaded.errorText;
        EXPECT_FALSE(loaded.has("complete"));
        // Comparing the whole list also rules out an ioError beside the refusal.
        EXPECT_EQ(urlLoaderEvents(address), std::vector<std::string>{"securityError"});
    }
}

TEST_F(AddressRuleTest, EveryWayInTakesAStorageFileByEachOfItsAddresses) {
    // The escape %69 is the letter i, so the second address names the same pic.png as the first.
    const std::vector<std::pair<std::string, bool>> good = {
        {"app-storage:/pic.png", true},
        {"app-storage:/p%69c.png", true},
        {"file://" + (storage_ / "pic.png").string(), false},  // the store takes only its own form
    };
    for (const auto& [address, storeTakes] : good) {
        SCOPED_TRACE(address);
        EXPECT_EQ(resolveAddress(address).kind, Address::Kind::StorageFile);
        EXPECT_EQ(storeReads(address), storeTakes);
        EXPECT_TRUE(load(makeLoader(false), address).has("complete"));
        EXPECT_EQ(urlLoaderEvents(address), std::vector<std::string>{"complete"});
    }
}

TEST_F(AddressRuleTest, CodeRunsOnlyFromAFileOfTheApplicationFolder) {
    writeStorageFile("game.mod", "copy");
    const std::vector<std::tuple<const char*, std::string, bool>> cases = {
        {"packaged module", std::string(APP_DIR) + "/game.mod", true},
        {"stored copy", (storage_ / "game.mod").string(), false},
        {"file outside both folders", (outside_ / "pic.png").string(), false},
        {"link in the storage folder leading out", (storage_ / "link_out" / "pic.png").string(), false},
    };
    for (const auto& [what, path, runs] : cases) {
        SCOPED_TRACE(what);
        // Starts empty for each case, since the last check expects a reason exactly when the path
        // is refused.
        std::string why;
        EXPECT_EQ(codeMayRunFrom(path, &why), runs);
        EXPECT_EQ(why.empty(), runs);
    }
}

}  // namespace
}  // namespace rt::test
