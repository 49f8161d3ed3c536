// Remote loads through the loader: data modules and pictures from an HTTP peer on 127.0.0.1;
// code from the network is refused.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "ModuleTestSupport.h"
#include "rt/storage/Files.h"
#include "rt/display/Bitmap.h"
#include "rt/module/ContentPack.h"
#include "rt/net/URLLoader.h"
#include "rt/module/ZipWriter.h"

namespace rt::test {
namespace {

// Runs an HTTP server on a second thread and loads modules from it by URL, checking the order of
// events, the content and what an error tells. SetUp registers the replies and starts the server
// before a test body runs. The test's own thread then drives each load in loadRemote, waiting on
// the network and turning the runtime by hand until a closing event arrives. TearDown ends the
// runtime first and the server after it.
class LoaderRemoteTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        ZipWriter zip;
        zip.add("manifest.json", R"({"format": 1, "documentClass": "rt.ContentPack",
            "entries": [{"name": "images/menu/logo.png", "file": "logo.png", "kind": "bitmap"}]})");
        zip.add("logo.png", tinyPng());
        std::string pack = zip.finish();
        // A file that is not there reads as an empty string, so the refusal test relies on the
        // build having put this module in APP_DIR.
        std::string code = readFile(std::filesystem::path(APP_DIR) / "testmodule.mod");
        server_.Get("/pack.mod", [pack](const httplib::Request&, httplib::Response& res) {
            res.set_content(pack, "application/octet-stream");
        });
        server_.Get("/game.mod", [code](const httplib::Request&, httplib::Response& res) {
            res.set_content(code, "application/octet-stream");
        });
        server_.Get("/truncated.mod", [pack](const httplib::Request&, httplib::Response& res) {
            // The reply itself is whole, with a length that matches its body. Only the archive is
            // cut, and as a zip keeps its directory at the end, the first third has none.
            res.set_content(pack.substr(0, pack.size() / 3), "application/octet-stream");
        });
        // Binding here, before the thread starts, makes the port known to url(); the thread only
        // has to listen.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The loop below holds SetUp back until the server runs, so that neither a request nor
        // stop() can come before it listens.
        serverThread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    void TearDown() override {
        ModuleTest::TearDown();
        // stop() makes listen_after_bind return, which ends the thread; a join before it would
        // wait forever.
        server_.stop();
        serverThread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Starts the load and runs the loop until it has ended; bounded, never sleeps.
    LoadOutcome loadRemote(const std::shared_ptr<Loader>& loader, const std::string& path) {
        // The listeners stay on the loader after this method returns, so they share ownership of
        // the outcome instead of pointing at a local.
        auto outcome = std::make_shared<LoadOutcome>();
        for (const char* type : {"open", "init", "complete", "ioError", "securityError"})
            loader->info()->addEventListener(type, [outcome, type](Event& e) {
                outcome->events.push_back(type);
                if (auto* err = dynamic_cast<ErrorEvent*>(&e)) outcome->errorText = err->text;
            });
        loader->load(url(path));
        // Read before the loop first turns: whatever is in the list by now came from inside
        // load().
        outcome->anythingInsideLoad = !outcome->events.empty();
        auto ended = [&] {
            return !outcome->events.empty() &&
                   (outcome->events.back() == "complete" || outcome->events.back() == "ioError" ||
                    outcome->events.back() == "securityError");
        };
        // When the turns run out the outcome is returned as it stands, so a stalled load shows up
        // as a missing closing event in the caller's checks.
        for (int i = 0; i < 4000 && !ended(); ++i) {
            URLLoader::waitForNetwork(50);
            runtime_->advance(0);
        }
        return *outcome;
    }

    httplib::Server server_;
    std::thread serverThread_;
    int port_ = 0;
};

TEST_F(LoaderRemoteTest, ADataModuleArrivesFromTheNetwork) {
    auto loader = makeLoader(false);
    auto outcome = loadRemote(loader, "/pack.mod");
    EXPECT_FALSE(outcome.anythingInsideLoad);
    // loadRemote does not listen for "progress", so the list can be compared exactly however the
    // download is split up.
    ASSERT_EQ(outcome.events, (std::vector<std::string>{"open", "init", "complete"})) << outcome.errorText;
    auto pack = std::dynamic_pointer_cast<ContentPack>(loader->content());
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->assetNameArray()->at(0).toString(), "images/menu/logo.png");
    EXPECT_GT(loader->info()->bytesTotal(), 0);
}

// The server matches its handlers on the path without the query, so the first two addresses reach
// the replies set up above, while the third has no handler and gets a 404.
TEST_F(LoaderRemoteTest, CodeFromTheNetworkIsRefusedAndBrokenDownloadsFail) {
    // Each address carries a key in its query, which no error text or log line may show.
    struct Case {
        const char* path;
        const char* last;
    } cases[] = {{"/game.mod?key=s3cr3t", "securityError"},
                 {"/truncated.mod?key=s3cr3t", "ioError"},
                 {"/missing.mod?key=s3cr3t", "ioError"}};
    for (auto& c : cases) {
        auto loader = makeLoader(false);
        auto outcome = loadRemote(loader, c.path);
        // Must stop the test here, as back() on an empty vector is undefined.
        ASSERT_FALSE(outcome.events.empty()) << c.path;
        EXPECT_EQ(outcome.events.back(), c.last) << c.path;
        EXPECT_FALSE(outcome.has("complete")) << c.path;
        EXPECT_EQ(loader->content(), nullptr) << c.path;
        EXPECT_EQ(outcome.errorText.find("s3cr3t"), std::string::npos) << outcome.errorText;
    }
    EXPECT_FALSE(logMentions("s3cr3t"));
}

}  // namespace
}  // namespace rt::test
