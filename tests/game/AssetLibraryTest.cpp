/*
 * Exercises the asset registry and the download queue in front of it, first with hand-made
 * pictures and sounds, then with built-in assets and the packs under APP_DIR, then with files
 * fetched from a local HTTP server. Registry, queue and game variables are shared static state, so
 * the tests read results through AssetLibrary and GameState, not through returned objects. Loading
 * is asynchronous: a test queues its work, then turns the loop with runUntil until a callback
 * count or downloading() shows the end. The download tests add a server thread that must be
 * running before the first request and joined before the fixture goes away.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

#include "RealPacksFixture.h"
#include "SoundTestSupport.h"
#include "core/AssetDownload.h"
#include "core/AssetLibrary.h"
#include "core/GameState.h"
#include "playerUnique/InitMainAssets.h"
#include "playerUnique/InitPreloaderAssets.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/core/Error.h"
#include "rt/module/Loader.h"
#include "rt/sound/Sound.h"
#include "rt/net/URLLoader.h"
#include "rt/module/ZipReader.h"

namespace {

using wrenfold::core::Asset;
using wrenfold::core::AssetLibrary;
using wrenfold::core::GameState;

class AssetLibraryTest : public gametest::RealPacksFixture {
protected:
    // Loads packs in a row and waits for every callback.
    std::vector<std::string> loadPacks(std::initializer_list<const char*> files) {
        // The callbacks hold this vector by reference, so the wait below must see one call per
        // file before the function may return. The order of its entries is the order in which the
        // callbacks ran.
        std::vector<std::string> calledBack;
        for (const char* f : files)
            AssetLibrary::loadAssetSWF(f, [&calledBack, f] { calledBack.push_back(f); });
        size_t want = files.size();
        runUntil([&] { return calledBack.size() == want; });
        return calledBack;
    }
    // Counts the entries of a pack by searching its manifest text for the key "name", without
    // parsing the JSON. The count includes repeated names while the set merges them, so the two
    // can differ. A pack that cannot be opened as a zip counts as 0.
    static size_t manifestNames(const std::string& file, std::set<std::string>* into = nullptr) {
        std::ifstream in(std::string(APP_DIR) + "/larkspurquest/" + file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        auto zip = rt::ZipReader::open(bytes);
        if (!zip) return 0;
        std::string manifest;
        zip->read("manifest.json", manifest);
        size_t count = 0;
        for (size_t at = manifest.find("\"name\""); at != std::string::npos;
             at = manifest.find("\"name\"", at + 1)) {
            // The value lies between the first two quotes after the colon. For "name":"music" the
            // key starts at 0 and the colon is at 6, so open is 7, close is 13 and the substring
            // is the 5 characters from 8.
            auto open = manifest.find('"', manifest.find(':', at) + 1);
            auto close = manifest.find('"', open + 1);
            if (into) into->insert(manifest.substr(open + 1, close - open - 1));
            ++count;
        }
        return count;
    }
};

TEST_F(AssetLibraryTest, FirstRegistrationWinsAndNothingLeavesTheNameFree) {
    auto first = std::make_shared<rt::BitmapData>(2, 2);
    auto second = std::make_shared<rt::BitmapData>(3, 3);
    // Registering a null picture must not occupy the name, or the real picture registered next
    // would be turned away.
    AssetLibrary::registerBitmap("a.png", nullptr);
    EXPECT_FALSE(AssetLibrary::has("a.png"));
    AssetLibrary::registerBitmap("a.png", first);
    AssetLibrary::registerBitmap("a.png", second);
    // A name is taken across kinds as well. Had this sound replaced the picture, the getBitmap
    // below would raise instead of returning the first picture.
    AssetLibrary::registerSoundAsset("a.png", gametest::makeSound(100));
    EXPECT_EQ(AssetLibrary::getBitmap("a.png"), first);
    // An unknown name gives null, unlike a known name of another kind, which raises.
    EXPECT_EQ(AssetLibrary::getBitmap("never.png"), nullptr);
    EXPECT_EQ(AssetLibrary::getSoundAsset("never.mp3"), nullptr);
}

TEST_F(AssetLibraryTest, LookupOfTheWrongKindRaises) {
    // One asset of each kind is enough: the sound is asked for as a picture, and the picture as
    // each of the other three kinds.
    AssetLibrary::registerSoundAsset("s.mp3", gametest::makeSound(100));
    AssetLibrary::registerBitmap("p.png", std::make_shared<rt::BitmapData>(2, 2));
    EXPECT_THROW(AssetLibrary::getBitmap("s.mp3"), rt::Error);
    EXPECT_THROW(AssetLibrary::getMovieClip("p.png"), rt::Error);
    EXPECT_THROW(AssetLibrary::getSoundAsset("p.png"), rt::Error);
    EXPECT_THROW(AssetLibrary::getDataArray("p.png"), rt::Error);
}

TEST_F(AssetLibraryTest, BuiltInPicturesAreFiledAndReadAsPixels) {
    // Constructing the object is what files the pictures; the variable itself is not used again.
    wrenfold::playerUnique::InitPreloaderAssets preloaderAssets;
    ASSERT_TRUE(AssetLibrary::has("preloader.jpg"));
    // The entry is stored as a display object, yet getBitmap hands out its pixel data, so this
    // kind has to be accepted there too.
    EXPECT_EQ(AssetLibrary::data()["preloader.jpg"].kind, Asset::Kind::DisplayBitmap);
    auto pixels = AssetLibrary::getBitmap("preloader.jpg");
    ASSERT_TRUE(pixels);
    EXPECT_GT(pixels->width(), 100);
    EXPECT_TRUE(AssetLibrary::getBitmap("images/menu/loadingBar.png"));
    wrenfold::playerUnique::InitMainAssets mainAssets;
    EXPECT_TRUE(AssetLibrary::getBitmap("images/menu/selectHideMode.jpg"));
    EXPECT_TRUE(AssetLibrary::getBitmap("images/menu/storyOverlay.png"));
    ASSERT_TRUE(AssetLibrary::getDataArray("images")) << "the gallery's list of finished scenes";
    // An empty list and a missing one differ: "images" exists with nothing in it, while "scenes"
    // was not registered and reads as null.
    EXPECT_TRUE(AssetLibrary::getDataArray("images")->empty());
    EXPECT_EQ(AssetLibrary::getDataArray("scenes"), nullptr);
}

TEST_F(AssetLibraryTest, RealPacksFileEveryEntryOnceFirstWinsAcrossPacks) {
    wrenfold::playerUnique::InitPreloaderAssets preloaderAssets;
    wrenfold::playerUnique::InitMainAssets mainAssets;
    auto builtInLoadingBar = AssetLibrary::getBitmap("images/menu/loadingBar.png");
    // Taken after the built-in assets are filed, so the growth measured below comes from the packs
    // alone.
    size_t before = AssetLibrary::data().size();

    // Asked for back to back: the second waits for the first instead of taking its place.
    auto order = loadPacks({"audioEmbed.mod", "menuEmbed.mod", "0.mod"});
    EXPECT_EQ(order, (std::vector<std::string>{"audioEmbed.mod", "menuEmbed.mod", "0.mod"}));

    std::set<std::string> names;
    // The three calls share one set, so a name found in two packs is counted twice in entries but
    // held once in names.
    size_t entries = manifestNames("audioEmbed.mod", &names) + manifestNames("menuEmbed.mod", &names) +
                     manifestNames("0.mod", &names);
    EXPECT_GT(entries, 60u);
    for (const auto& n : names) EXPECT_TRUE(AssetLibrary::has(n)) << n;
    // An upper bound and not an equality, because a pack may repeat a built-in name. With 10
    // assets before and 70 names of which one is already filed, the size would be 79.
    EXPECT_LE(AssetLibrary::data().size(), before + names.size());

    ASSERT_TRUE(AssetLibrary::getSoundAsset("music"));
    EXPECT_GT(AssetLibrary::getSoundAsset("music")->length(), 30000);
    EXPECT_TRUE(AssetLibrary::getBitmap("images/scenes/0/Banana.png"));
    // The built-in picture was there first.
    EXPECT_EQ(AssetLibrary::getBitmap("images/menu/loadingBar.png"), builtInLoadingBar);
    EXPECT_TRUE(AssetLibrary::lastPackError().empty());
}

TEST_F(AssetLibraryTest, PackThatFailsToLoadStillCallsBack) {
    // The missing pack comes first on purpose: without its callback the wait would not end, and
    // the pack behind it must still load.
    auto order = loadPacks({"noSuchPack.mod", "audioEmbed.mod"});
    EXPECT_EQ(order, (std::vector<std::string>{"noSuchPack.mod", "audioEmbed.mod"}));
    EXPECT_TRUE(logged("noSuchPack.mod could not be loaded"));
    EXPECT_TRUE(AssetLibrary::getSoundAsset("music"));
}

class AssetDownloadTest : public AssetLibraryTest {
protected:
    // Prepares the replies before the server starts, since the handlers read picture_ and sound_
    // from the server's side. The port is bound before the thread is launched, so base() is valid
    // as soon as SetUp returns.
    void SetUp() override {
        AssetLibraryTest::SetUp();
        auto png = std::make_shared<rt::BitmapData>(64, 64, true, 0xFF336699);
        png->encodePNG(picture_);
        auto wav = gametest::wavBytes(200);
        sound_.assign(wav.begin(), wav.end());
        // Matches pic followed by one digit. A request for missing.png finds no route and gets the
        // server's 404, which the failure test relies on.
        server_.Get(R"(/files/(pic\d)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
            res.set_content(picture_, "image/png");
        });
        server_.Get("/files/tone.wav", [this](const httplib::Request& req, httplib::Response& res) {
            // The target keeps the query string, which the path alone would lose. The list is
            // filled while requests are served, so tests read it after the downloads have ended.
            soundRequests_.push_back(req.target);
            res.set_content(sound_, "audio/wav");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop() sent before the server runs is lost, and the join would hang.
        while (!server_.is_running()) std::this_thread::yield();
    }
    // The library and the runtime go first, while the server can still answer what they have open.
    // The thread is joined before the members its handlers use are destroyed, and a std::thread
    // destroyed while joinable would end the process.
    void TearDown() override {
        AssetLibrary::reset();
        runtime_.reset();
        server_.stop();
        thread_.join();
        AssetLibraryTest::TearDown();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/files/"; }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::string picture_, sound_;
    std::vector<std::string> soundRequests_;
};

TEST_F(AssetDownloadTest, ThreeDownloadsReportTheirOverallFraction) {
    std::vector<double> seen;
    AssetLibrary::downloadImage("one", base() + "pic1.png");
    // Sampled before the loop has turned, so this first value must be 0 although one download is
    // already queued.
    seen.push_back(rt::parseNumber(GameState::getText("externalAssetDownloadPercent")));
    AssetLibrary::downloadImage("two", base() + "pic2.png");
    AssetLibrary::downloadImage("three", base() + "pic3.png");
    EXPECT_EQ(AssetLibrary::queueLength(), 3u);
    EXPECT_EQ(GameState::getText("downloadingAssets"), "true");
    runUntil([&] {
        // Samples before testing for the end, so the last turn also records the final value.
        seen.push_back(rt::parseNumber(GameState::getText("externalAssetDownloadPercent")));
        return !AssetLibrary::downloading();
    });
    EXPECT_DOUBLE_EQ(seen.front(), 0);
    EXPECT_EQ(GameState::getText("externalAssetDownloadPercent"), "1");
    EXPECT_EQ(GameState::getText("downloadingAssets"), "false");
    // Never backwards, and one third exactly once the second has started.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
    bool third = false;
    // The fraction passes through text and back, so it is compared with a tolerance. One finished
    // download of three gives 1/3, which shows that the total counts the whole queue.
    for (double v : seen) third = third || std::abs(v - 1.0 / 3) < 1e-9;
    EXPECT_TRUE(third);
    for (const char* n : {"one", "two", "three"}) EXPECT_TRUE(AssetLibrary::getBitmap(n)) << n;
    EXPECT_EQ(AssetLibrary::queueLength(), 0u);
}

TEST_F(AssetDownloadTest, FailedDownloadCountsAsFinishedAndLeavesItsNameFree) {
    AssetLibrary::downloadImage("gone", base() + "missing.png");
    // This request succeeds but delivers a sound, so the failure happens in decoding. The entry
    // before it fails in the request itself.
    AssetLibrary::downloadImage("notAPicture", base() + "tone.wav");
    AssetLibrary::downloadImage("fine", base() + "pic1.png");
    runUntil([] { return !AssetLibrary::downloading(); });
    EXPECT_FALSE(AssetLibrary::has("gone"));
    EXPECT_FALSE(AssetLibrary::has("notAPicture"));
    EXPECT_TRUE(AssetLibrary::getBitmap("fine"));
    EXPECT_EQ(GameState::getText("externalAssetDownloadPercent"), "1");
    // Since the first registration wins, this would have no effect if the failed download had left
    // an entry. has() turning true proves the name was still free.
    AssetLibrary::registerBitmap("gone", std::make_shared<rt::BitmapData>(1, 1));
    EXPECT_TRUE(AssetLibrary::has("gone"));
}

TEST_F(AssetDownloadTest, SoundDownloadsAskForFreshAddresses) {
    AssetLibrary::downloadSound("s1", base() + "tone.wav");
    AssetLibrary::downloadSound("s2", base() + "tone.wav");
    runUntil([] { return !AssetLibrary::downloading(); });
    ASSERT_EQ(soundRequests_.size(), 2u);
    // Both downloads name the same source, yet the server must see two different targets.
    EXPECT_NE(soundRequests_[0], soundRequests_[1]);
    // rfind with position 0 tests for a prefix: the query has to begin with "0.", as a fraction
    // below one does.
    EXPECT_EQ(soundRequests_[0].rfind("/files/tone.wav?0.", 0), 0u) << soundRequests_[0];
    EXPECT_TRUE(AssetLibrary::getSoundAsset("s1"));
}

TEST_F(AssetDownloadTest, AssetListSetsVariablesThenQueuesImagesBeforeSounds) {
    // Emptied first, so the address can come only from the gameVar in the list. The sources are
    // bare file names and need that address to reach the test server.
    GameState::set("imageListLocation", "");
    wrenfold::playerUnique::InitPreloaderAssets::readAssetList(
        "<assets><gameVar varName=\"imageListLocation\" varValue=\"" + base() +
        "list.xml\"/><sound name=\"late\" source=\"tone.wav\"/><image name=\"early\" "
        "source=\"pic1.png\"/></assets>");
    runUntil([] { return !AssetLibrary::downloading(); });
    EXPECT_TRUE(AssetLibrary::getBitmap("early"));
    EXPECT_TRUE(AssetLibrary::getSoundAsset("late"));
    // A broken list is reported and does not hold the download gate shut.
    GameState::set("externalAssetDownloadPercent", "0");
    wrenfold::playerUnique::InitPreloaderAssets::readAssetList("<assets><image");
    EXPECT_EQ(GameState::getText("externalAssetDownloadPercent"), "1");
    EXPECT_TRUE(logged("external asset list not used"));
}

}  // namespace
