// The device store against a device-store service on 127.0.0.1: the fetch, the transmit, errors.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "TempDir.h"
#include "TestRuntime.h"
#include "ZKGameWrapper.h"
#include "kmr/net/DeviceSharedObject.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/json/Json.h"
#include "rt/net/URLLoader.h"

using namespace brindlecove::zkgamewrapper;
using kmr::net::DeviceSharedObject;

namespace {

struct Seen {
    std::string method, path, kudi, package, ctx, body;
};

// Two threads meet here: the service answers on thread_, while the test drives the runtime on its
// own. Requests pass between them through seen_, under mutex_; reply_ is set before the thread
// starts and left alone afterwards.
class DeviceStoreServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::resetClassState();
        dir_ = folder_.path();
        std::filesystem::create_directories(dir_ / "store");
        // One handler takes both routes and gives the same reply to a GET and a POST. It runs on
        // the service's thread, hence the lock.
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back({req.method, req.path, req.get_header_value("dso-kudi"),
                             req.get_header_value("dso-package"), req.get_header_value("dso-ctx"), req.body});
            res.set_content(reply_, "application/json");
        };
        server_.Get("/", record);
        server_.Post("/", record);
        // The system picks a free port, and binding before the thread starts means port_ is known
        // when a test writes the address into its descriptor.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop before the thread runs its loop would be lost, and the join would never end.
        while (!server_.is_running()) std::this_thread::yield();
    }
    // The wrapper and the stage go while the runtime still exists. The service is stopped before
    // the join, because listen_after_bind returns only then, and a std::thread destroyed unjoined
    // would end the process.
    void TearDown() override {
        wrapper_.reset();
        stage_.reset();
        rt::resetClassState();
        runtime_.reset();
        server_.stop();
        thread_.join();
    }
    void start(const std::string& texts) {
        runtime_ = std::make_unique<rt::test::TestRuntime>(
            rt::Runtime::Options{.storageDir = (dir_ / "store").string(), .applicationDir = dir_.string()});
        // The temporary stream closes at the end of the statement, so the descriptor is complete
        // on disk before create() is given its path.
        std::ofstream(dir_ / "d.xml") << "<application><id>com.brindlecove.sample</id><description>"
                                         "<text lang=\"dbg\">true</text>"
                                      << texts << "</description></application>";
        stage_ = rt::Stage::create(600, 1024);
        wrapper_ = ZKGameWrapper::create({.descriptorPath = (dir_ / "d.xml").string()});
        stage_->addChild(wrapper_);
    }
    // Runs the loop until the debug log shows the line; bounded, never sleeps.
    bool runUntil(const std::string& line) {
        // The text is looked for before waiting, so a line already logged returns at once.
        // advance(0) does not move the runtime's clock, so slow network rounds use up none of the
        // store's time-out.
        for (int i = 0; i < 400; ++i) {
            if (wrapper_->debugText().find(line) != std::string::npos) return true;
            rt::URLLoader::waitForNetwork(50);
            runtime_->advance(0);
        }
        return false;
    }
    // Returns a copy, because the service's thread may add a request while the test is reading.
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

    TempDir folder_;
    std::filesystem::path dir_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<Seen> seen_;
    std::string reply_ =
        R"({"subObjects":{"a":"server"},"serverSettings":{"mode":"x"},"packageNames":["p"]})";
    std::unique_ptr<rt::test::TestRuntime> runtime_;
    std::shared_ptr<rt::Stage> stage_;
    std::shared_ptr<ZKGameWrapper> wrapper_;
};

// The two defaults cover both outcomes: a is also in the reply and keeps the service's value,
// while b is not and is added as 2. The merged record then goes out as the POST.
TEST_F(DeviceStoreServiceTest, TheFetchedRecordGetsItsDefaultsAndIsSentBackWithoutServerKeys) {
    start(
        "<text lang=\"ctx\">amazon</text><text lang=\"dso\">a,default;b,2</text><text "
        "lang=\"dsoHost\">http://127.0.0.1:" +
        std::to_string(port_) + "</text>");
    ASSERT_TRUE(runUntil("DSO is ready.  Check for any default variables."));
    // The ready line may be logged before the POST has reached the service, so the second request
    // is waited for separately.
    for (int i = 0; i < 400 && seen().size() < 2; ++i) {
        rt::URLLoader::waitForNetwork(50);
        runtime_->advance(0);
    }
    auto requests = seen();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].kudi, DeviceSharedObject::instance()->kudi());
    EXPECT_EQ(requests[0].kudi.size(), 17u);  // the hashed id of this install
    EXPECT_EQ(requests[0].package, "unknown");
    EXPECT_EQ(requests[0].ctx, "amazon");
    EXPECT_EQ(requests[1].method, "POST");
    auto body = rt::parseJson(requests[1].body);
    EXPECT_EQ(body.get("a").toString(), "server");  // the service's value is kept
    EXPECT_EQ(body.get("b").toString(), "2");
    EXPECT_TRUE(body.get("s.mode").isUndefined());
    EXPECT_TRUE(body.get("s:packageNames").isUndefined());
    EXPECT_EQ(DeviceSharedObject::instance()->getServerSetting("mode").toString(), "x");
    // The reply stopped the time-out.
    runtime_->advance(DeviceSharedObject::kTimeoutMs);
    EXPECT_FALSE(DeviceSharedObject::instance()->offline());
}

TEST_F(DeviceStoreServiceTest, ARefusedConnectionTakesTheStoreOfflineOnce) {
    // A port that was free a moment ago and that nobody listens on.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in addr is still zero here, so the system chooses one, and getsockname then reads
    // the number back.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    int closed = ntohs(addr.sin_port);
    ::close(fd);
    start("<text lang=\"ctx\">nook</text><text lang=\"dsoHost\">http://127.0.0.1:" + std::to_string(closed) +
          "</text>");
    ASSERT_TRUE(runUntil("DSO is offline.  Dumping values."));
    EXPECT_NE(wrapper_->debugText().find("DSO: IO Error event:"), std::string::npos);
    // Passing the whole time-out would log the line a second time if the failed connection had
    // left the timer running.
    runtime_->advance(DeviceSharedObject::kTimeoutMs);
    auto text = wrapper_->debugText();
    // First and last position agree when the line occurs once; that it occurs at all was settled
    // by runUntil.
    EXPECT_EQ(text.find("DSO is offline."), text.rfind("DSO is offline."));
}

}  // namespace
