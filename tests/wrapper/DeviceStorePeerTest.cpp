// The device store against the local service peer: headers, what is sent and kept, slow, failing
// and unreadable replies, and replies that arrive after newer writes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "ServicePeer.h"
#include "TempDir.h"
#include "TestRuntime.h"
#include "kmr/net/DeviceSharedObject.h"
#include "rt/core/Error.h"
#include "rt/core/Runtime.h"
#include "rt/json/Json.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"

using brindlecove::zkgamewrapper::ALSettings;
using brindlecove::zkgamewrapper::DebugLog;
using kmr::net::DeviceSharedObject;
using testsupport::ServicePeer;

namespace {

/// Keeps each request's header lines exactly as they came off the wire (the peer library sorts
/// them), answering every request with the same device-store reply.
class WireCapture {
public:
    // Port 0 lets the system choose a free port, which getsockname() then reports for base(). The
    // thread starts last, when the socket is listening and every member, including those declared
    // after thread_, has been constructed.
    WireCapture() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 4);
        thread_ = std::thread([this] { serve(); });
    }
    // The flag is set before shutdown() wakes the thread from accept(), so the thread finds it
    // when it looks again. The join must come before the mutex and the list it uses are destroyed.
    ~WireCapture() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    /// The header names of each request, in the order sent.
    std::vector<std::vector<std::string>> names() const {
        // Returns a copy made under the lock, so a test can walk through it while the thread adds
        // another request.
        std::lock_guard<std::mutex> lock(mutex_);
        return names_;
    }

private:
    void serve() {
        // Connections are served one after the other, each for a single request, and the reply
        // announces that the connection closes.
        while (!stop_) {
            int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            std::string in;
            char buf[4096];
            size_t end;
            // The header block may arrive in several pieces, so bytes are gathered until the blank
            // line that ends it. `end` is left at the start of that blank line's marker.
            while ((end = in.find("\r\n\r\n")) == std::string::npos) {
                auto n = ::recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                in.append(buf, static_cast<size_t>(n));
            }
            std::vector<std::string> names;
            // Skips the request line. For \"GET / HTTP/1.1\" the first line end is at 14, so the
            // headers begin at 16. The last header's line end lies at `end` itself, which moves
            // `at` to end + 2 and stops the loop.
            size_t at = in.find("\r\n") + 2;
            while (at < end) {
                auto next = in.find("\r\n", at);
                auto line = in.substr(at, next - at);
                // The name is kept up to the colon with its letter case unchanged.
                names.push_back(line.substr(0, line.find(':')));
                at = next + 2;
            }
            {
                // The names are stored before the reply goes out, so a store that has synced has
                // its request in the list already.
                std::lock_guard<std::mutex> lock(mutex_);
                names_.push_back(names);
            }
            const std::string body = R"({"subObjects":{}})";
            // The length is taken from the body so that the client knows where the reply ends.
            // MSG_NOSIGNAL below keeps a client that has already gone from ending the test program
            // with SIGPIPE.
            auto reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    // Written by the destructor on the test's thread and read by the serving thread, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // Mutable so that names() can lock it although it is const.
    mutable std::mutex mutex_;
    std::vector<std::vector<std::string>> names_;
};

class DeviceStorePeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = folder_.path();
        std::filesystem::create_directories(dir_);
        runtime_ = std::make_unique<rt::test::TestRuntime>(
            rt::Runtime::Options{.storageDir = dir_.string(), .applicationDir = dir_.string()});
        // The host is given with a slash at its end, and the requests still arrive at \"/\" and
        // \"/event\" without a doubled slash.
        ALSettings::loadXML("<application><description><text lang=\"dsoHost\">" + peer_.base() +
                            "/</text></description></application>");
        token_ = DebugLog::setSink([this](const std::string& l) { log_ += l + "\n"; });
    }
    // The store goes before the runtime, and a reply still held by a test is released before the
    // runtime is taken down.
    void TearDown() override {
        DebugLog::removeSink(token_);
        DeviceSharedObject::resetInstance();
        peer_.release();
        runtime_.reset();
    }
    std::shared_ptr<DeviceSharedObject> store(const std::string& kudi,
                                              const std::string& context = "amazon") {
        auto s = DeviceSharedObject::prefetch(kudi, "com.brindlecove.sample", context);
        for (const char* type : {DeviceSharedObject::EVENT_SYNCED, DeviceSharedObject::EVENT_OFFLINE}) {
            s->addEventListener(type, [this, type](rt::Event&) { events_.emplace_back(type); });
        }
        return s;
    }
    // Waits for the total number of events since the test began, not for that many new ones:
    // until(2) after until(1) waits for one more. The result is false if they do not come.
    bool until(size_t events) {
        return ServicePeer::pumpUntil(*runtime_, [&] { return events_.size() >= events; });
    }

    ServicePeer peer_;
    TempDir folder_;
    std::filesystem::path dir_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
    std::vector<std::string> events_;
    std::string log_;
    int token_ = 0;
};

TEST_F(DeviceStorePeerTest, FetchAndTransmitsCarryTheHeadersAndKeepTheServerKeysApart) {
    auto s = store("device-0123456789abcdef");
    // The first event is the answer to the fetch that prefetch() sent. The values checked next
    // come from the peer's standard reply.
    ASSERT_TRUE(until(1));
    EXPECT_EQ(events_, std::vector<std::string>{"dso_synced"});
    EXPECT_EQ(s->data()->get("shared").toString(), "from-service");
    EXPECT_EQ(s->getServerSetting("mode").toString(), "on");
    EXPECT_EQ(s->getPackageNames(), (std::vector<std::string>{"com.a", "com.b"}));

    // "s." and "s:" keys stay here; "s" alone and "s-x" are ordinary keys.
    s->data()->set("s", "single");
    s->data()->set("s-x", "dash");
    // One at a time, so the peer sees them in this order.
    const std::function<void()> sends[] = {[&] { s->setProperty("level", "4"); },
                                           [&] { s->setDirty("anything"); },
                                           [&] { s->transmitEvent("opened", "menu"); }};
    for (size_t i = 0; i < 3; ++i) {
        sends[i]();
        // The fetch was request 1, so the send with index 0 is complete at 2 requests, and the
        // last one at 4.
        ASSERT_TRUE(peer_.waitForRequests(*runtime_, i + 2));
    }
    auto seen = peer_.requests();
    const std::pair<const char*, const char*> routes[] = {
        {"GET", "/"}, {"POST", "/"}, {"POST", "/"}, {"POST", "/event"}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].method, routes[i].first);
        EXPECT_EQ(seen[i].path, routes[i].second);
        EXPECT_EQ(seen[i].header("dso-kudi"), "device-0123456789abcdef");
        EXPECT_EQ(seen[i].header("dso-package"), "com.brindlecove.sample");
        EXPECT_EQ(seen[i].header("dso-ctx"), "amazon");
    }
    EXPECT_TRUE(seen[0].body.empty());
    // Requests 1 and 2 are the two posts. Each carries the whole record, not just the changed key,
    // but without the server's settings and package names. The names are sorted because the check
    // does not depend on their order.
    for (size_t i : {1u, 2u}) {
        auto body = rt::parseJson(seen[i].body);
        auto names = body.asObject()->dynamicNames();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"level", "s", "s-x", "shared"}));
        EXPECT_EQ(body.get("level").toString(), "4");
    }
    EXPECT_EQ(rt::toJson(rt::parseJson(seen[3].body)), R"({"event":"opened","data":"menu"})");

    // The request dump lists the headers in the order they are sent and shows no whole device id.
    auto kudiAt = log_.find("|          dso-kudi: ");
    auto packageAt = log_.find("|          dso-package: com.brindlecove.sample");
    auto ctxAt = log_.find("|          dso-ctx: amazon");
    EXPECT_LT(kudiAt, packageAt);
    EXPECT_LT(packageAt, ctxAt);
    EXPECT_NE(log_.find("| Headers: (3 total)"), std::string::npos);
    EXPECT_EQ(log_.find("device-0123456789abcdef"), std::string::npos);
}

TEST_F(DeviceStorePeerTest, TheThreeHeadersGoOutInTheirOrder) {
    WireCapture wire;
    // Replaces the host from SetUp(), which must happen before the store is created and sends its
    // fetch.
    ALSettings::loadXML("<application><description><text lang=\"dsoHost\">" + wire.base() +
                        "</text></description></application>");
    auto s = store("wire-device");
    ASSERT_TRUE(until(1));
    s->setDirty("x");
    // Waiting for the second event as well as the second request means that both replies have been
    // handled before `wire` is destroyed.
    ASSERT_TRUE(
        ServicePeer::pumpUntil(*runtime_, [&] { return wire.names().size() == 2 && events_.size() == 2; }));
    for (const auto& names : wire.names()) {
        std::vector<std::string> ours;
        // rfind() at position 0 is a test for the prefix. It drops the headers the HTTP library
        // adds itself, so only the order of the store's own three is compared.
        for (auto& n : names)
            if (n.rfind("dso-", 0) == 0) ours.push_back(n);
        EXPECT_EQ(ours, (std::vector<std::string>{"dso-kudi", "dso-package", "dso-ctx"}));
    }
}

TEST_F(DeviceStorePeerTest, ALateReplyIsMergedAfterTheTimeOutButKeepsWhatWasWrittenSince) {
    peer_.next(ServicePeer::Fault::Hold);
    auto s = store("slow-device");
    // The request must have reached the peer before the local write, so that the write is clearly
    // newer than the fetch.
    ASSERT_TRUE(peer_.waitForRequests(*runtime_, 1));
    s->data()->set("shared", "written-here");  // after the fetch left
    runtime_->advance(DeviceSharedObject::kTimeoutMs);
    EXPECT_EQ(events_, std::vector<std::string>{"dso_offline"});
    EXPECT_NE(log_.find("Manual Timeout triggered.  DSO if offline."), std::string::npos);
    peer_.release();
    ASSERT_TRUE(until(2));
    EXPECT_EQ(events_, (std::vector<std::string>{"dso_offline", "dso_synced"}));
    // The late reply is merged key by key: \"shared\" keeps the newer local text, while the
    // setting, untouched since the fetch, is taken from the service.
    EXPECT_EQ(s->data()->get("shared").toString(), "written-here");
    EXPECT_EQ(s->getServerSetting("mode").toString(), "on");
    EXPECT_TRUE(s->synced());
}

TEST_F(DeviceStorePeerTest, AReplyToAnOlderRequestDoesNotUndoANewerOne) {
    auto s = store("two-requests");
    ASSERT_TRUE(until(1));
    peer_.reply("/", R"({"subObjects":{"level":"older"}})");
    // Holds the second request, so that the third, sent later, is answered before it.
    peer_.next(ServicePeer::Fault::Hold);
    s->setProperty("level", "1");
    ASSERT_TRUE(peer_.waitForRequests(*runtime_, 2));
    peer_.reply("/", R"({"subObjects":{"level":"newer","other":"x"}})");
    s->setDirty("level");
    ASSERT_TRUE(until(2));
    EXPECT_EQ(s->data()->get("level").toString(), "newer");
    peer_.release();
    ASSERT_TRUE(until(3));
    // The held reply still counts as a sync and sends the third event, but it leaves \"level\" as
    // the newer reply set it. The key \"other\", which only the newer reply brought, stays too.
    EXPECT_EQ(s->data()->get("level").toString(), "newer");
    EXPECT_EQ(s->data()->get("other").toString(), "x");
}

TEST_F(DeviceStorePeerTest, FailingRequestsTakeTheStoreOfflineOnceAndItGoesOnSending) {
    // Used in order: the fetch meets the server error and the first post is cut off.
    const ServicePeer::Fault faults[] = {ServicePeer::Fault::HttpError, ServicePeer::Fault::CutOff};
    for (auto fault : faults) peer_.next(fault);
    auto s = store("failing-device");
    ASSERT_TRUE(until(1));
    s->data()->set("kept", "yes");
    s->setDirty("kept");
    ASSERT_TRUE(peer_.waitForRequests(*runtime_, 2));
    // Waits for two separate error lines, the second search starting behind the first hit. The
    // npos test must come first, since npos + 1 wraps to 0 and would search from the start again.
    ASSERT_TRUE(ServicePeer::pumpUntil(*runtime_, [&] {
        auto first = log_.find("DSO: IO Error event:");
        return first != std::string::npos &&
               log_.find("DSO: IO Error event:", first + 1) != std::string::npos;
    }));
    runtime_->advance(DeviceSharedObject::kTimeoutMs);
    // Two failures and a full time-out period give one offline event between them.
    EXPECT_EQ(events_, std::vector<std::string>{"dso_offline"});
    EXPECT_EQ(s->data()->get("kept").toString(), "yes");
    s->setDirty("kept");
    EXPECT_TRUE(peer_.waitForRequests(*runtime_, 3));
}

TEST_F(DeviceStorePeerTest, AReplyThatIsNotJsonIsNoSync) {
    peer_.next(ServicePeer::Fault::NotJson);
    auto s = store("html-device");
    s->data()->set("shared", "mine");
    ASSERT_TRUE(until(1));
    EXPECT_EQ(events_, std::vector<std::string>{"dso_offline"});
    EXPECT_FALSE(s->synced());
    EXPECT_EQ(s->data()->get("shared").toString(), "mine");
    // No package names are known before a sync, which is different from an empty list of them.
    EXPECT_FALSE(s->getPackageNames());
    // The next readable reply syncs.
    s->setDirty("shared");
    ASSERT_TRUE(until(2));
    EXPECT_EQ(events_.back(), "dso_synced");
}

TEST_F(DeviceStorePeerTest, ConnectSendClearAndClose) {
    auto s = store("closing-device");
    ASSERT_TRUE(until(1));
    // Both calls must throw whatever they are given. ADD_FAILURE is reached only if the call
    // returns, and the message is compared word for word.
    try {
        s->connect(rt::Value("rtmp://127.0.0.1"));
        ADD_FAILURE() << "connect passed";
    } catch (const rt::Error& e) {
        EXPECT_STREQ(e.what(), "connect() is unavailable for the DeviceSharedObject class");
    }
    try {
        s->send({rt::Value("x")});
        ADD_FAILURE() << "send passed";
    } catch (const rt::Error& e) {
        EXPECT_STREQ(e.what(), "send() is unavailable for the DeviceSharedObject class");
    }
    s->data()->set("kept", "yes");
    // Clearing the store leaves its record in place. The one request counted below is still the
    // fetch from the start.
    s->clear();
    EXPECT_EQ(s->data()->get("kept").toString(), "yes");
    EXPECT_EQ(peer_.count(), 1u);  // clear sends nothing
    // Closing sends the record to the service, as request 2 at index 1, and also writes it to the
    // device.
    s->close();
    ASSERT_TRUE(peer_.waitForRequests(*runtime_, 2));
    EXPECT_EQ(rt::parseJson(peer_.requests()[1].body).get("kept").toString(), "yes");
    // What close wrote is there for the next run.
    s.reset();
    // A restart in small: the store and the runtime both go, then a new runtime opens the same
    // storage folder.
    DeviceSharedObject::resetInstance();
    runtime_.reset();
    runtime_ = std::make_unique<rt::test::TestRuntime>(
        rt::Runtime::Options{.storageDir = dir_.string(), .applicationDir = dir_.string()});
    // The new run's first request is held back, so the value read below cannot have come from the
    // service.
    peer_.next(ServicePeer::Fault::Hold);
    auto again = DeviceSharedObject::prefetch("closing-device");
    EXPECT_EQ(again->data()->get("kept").toString(), "yes");
}

}  // namespace
