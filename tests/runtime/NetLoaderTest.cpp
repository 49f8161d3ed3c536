/*
 * Runs URL loads, mostly against servers inside the test process, and checks the events, data and
 * errors that come out. The fixture owns a runtime, an HTTP server on its own thread and temporary
 * application and storage folders; two peer classes stand in where that server is not enough. A
 * typical test creates a loader, attaches the fixture's listeners, calls load and turns the loop
 * until a closing event, then compares the recorded words. The recorded events are read without a
 * lock, so listeners have to run on the test thread, while handlers run on server threads and
 * their results are read after the reply or under a mutex.
 */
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

#include "LogCapture.h"
#include "TempDir.h"
#include "TestRuntime.h"
#include "rt/core/Error.h"
#include "rt/core/Runtime.h"
#include "rt/net/HTTPStatusEvent.h"
#include "rt/net/URLLoader.h"
#include "rt/net/URLVariables.h"
#include "rt/storage/FileStore.h"

namespace fs = std::filesystem;

namespace {

// A one-connection peer on 127.0.0.1 that records the raw request and answers with fixed bytes,
// for what a full server hides (header order) or will not do (cut a reply short).
class RawPeer {
public:
    // The socket listens before the constructor returns, so a client may connect at once and wait
    // in the queue until the thread accepts. The thread owns its reply and flags and serves one
    // connection.
    explicit RawPeer(std::string reply, bool resetAfterReply = false, bool holdOpen = false) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and the system picks a free one; getsockname then reads back
        // which, for url().
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(fd_, 1);
        thread_ = std::thread([this, reply = std::move(reply), resetAfterReply, holdOpen] {
            int c = accept(fd_, nullptr, nullptr);
            // accept fails when the destructor shuts the socket down before a client came, and the
            // thread just ends.
            if (c < 0) return;
            char buf[4096];
            // A request may arrive in pieces, so it is gathered until the blank line that ends its
            // headers; a body is not waited for.
            while (request_.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0) break;
                request_.append(buf, static_cast<size_t>(n));
            }
            (void)!write(c, reply.data(), reply.size());
            // Say nothing more until the client gives up.
            while (holdOpen && read(c, buf, sizeof buf) > 0) {
            }
            if (resetAfterReply) {
                linger lg{1, 0};  // close with a reset, not an orderly end
                setsockopt(c, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
            }
            close(c);
        });
    }
    ~RawPeer() {
        // On Linux the shutdown wakes an accept still waiting for a client; without it the join
        // could block for ever, as when a test only wanted a free port.
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        if (thread_.joinable()) thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    const std::string& request() {
        // Waits for the connection to be over, since the thread writes request_ without a lock; a
        // second call finds nothing to join.
        if (thread_.joinable()) thread_.join();
        return request_;
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::string request_;
};

// Each test gets a fresh runtime, server, port and pair of folders. The routes set here cover the
// plain cases, and a test may add its own. Handlers capture the fixture, so the server thread has
// to be joined before the members go.
class NetLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = folder_.path();
        fs::create_directories(dir_ / "app" / "data");
        fs::create_directories(dir_ / "storage");
        runtime_ =
            std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{.storageDir = (dir_ / "storage").string(),
                                                               .applicationDir = (dir_ / "app").string()});

        server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server_.Get("/binary", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(binary_, "application/octet-stream");
        });
        server_.Get("/query", [](const httplib::Request& req, httplib::Response& res) {
            // Answers with the decoded values, so a test sees how the server understood the query.
            res.set_content(req.get_param_value("q") + "|" + req.get_param_value("p"), "text/plain");
        });
        server_.Get("/vars", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("a=1&b=two+words&a=2", "text/plain");
        });
        server_.Post("/api/logInstall", [this](const httplib::Request& req, httplib::Response& res) {
            // Written on a server thread; a test reads these once its loader has completed, after
            // the handler has returned.
            posted_ = req.body;
            postedType_ = req.get_header_value("Content-Type");
            res.set_content("true", "text/plain");
        });
        // Sixteen rounds of all 256 byte values, so NUL, CR and LF are among them. Filled before
        // the server starts, as the handler reads it from another thread.
        for (int i = 0; i < 4096; ++i) binary_ += static_cast<char>(i % 256);
        // Binding first fixes the port, so url() is right before the thread has begun to listen.
        port_ = server_.bind_to_any_port("127.0.0.1");
        serverThread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the server runs would be lost and leave it listening for ever.
        while (!server_.is_running()) std::this_thread::yield();
    }
    void TearDown() override {
        runtime_.reset();  // closes the connections the transfers kept open
        // The thread sits in listen_after_bind until stop(), so the join has to come second.
        server_.stop();
        serverThread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Records every event of a loader as a short word.
    void record(const std::shared_ptr<rt::URLLoader>& loader) {
        // One listener per type, each holding its own word to record.
        for (const char* type : {"open", "progress", "complete", "ioError", "securityError"})
            loader->addEventListener(type, [this, type](rt::Event& e) {
                std::string word = type;
                // Kept apart from events_: clearing the list leaves the last error text in place.
                if (auto* err = dynamic_cast<rt::ErrorEvent*>(&e)) errorText_ = err->text;
                // The number of progress events depends on how the bytes arrive, so neighbours are
                // folded: progress, progress, complete is stored as progress, complete.
                if (word != "progress" || events_.empty() || events_.back() != "progress")
                    events_.push_back(word);
            });
        // Registered for this one type, which is what allows the static cast; a 404 is stored as
        // httpStatus:404.
        loader->addEventListener(rt::HTTPStatusEvent::HTTP_STATUS, [this](rt::Event& e) {
            events_.push_back("httpStatus:" + std::to_string(static_cast<rt::HTTPStatusEvent&>(e).status));
        });
    }
    // Only the last word counts, and only record() fills the list, so a loader without it does not
    // look finished.
    bool finished() const {
        return !events_.empty() && (events_.back() == "complete" || events_.back() == "ioError" ||
                                    events_.back() == "securityError");
    }
    // Runs the loop until the loader has said its last word; bounded, never sleeps.
    void run() {
        // Waits for the network, then gives the runtime a turn; advance(0) asks for no clock time.
        // After 4000 rounds it gives up without failing, so the caller has to check the last
        // event.
        for (int i = 0; i < 4000 && !finished(); ++i) {
            rt::URLLoader::waitForNetwork(50);
            runtime_->advance(0);
        }
    }

    TempDir folder_;  // outlives every runtime of the test: a restart finds its files
    fs::path dir_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
    httplib::Server server_;
    std::thread serverThread_;
    int port_ = 0;
    std::string binary_, posted_, postedType_, errorText_;
    std::vector<std::string> events_;
};

TEST_F(NetLoaderTest, TextReplyEventsInOrderAndNeverInsideLoad) {
    auto loader = rt::URLLoader::create();
    record(loader);
    loader->load(rt::URLRequest(url("/text")));
    // Nothing may be reported before load returns, so a caller can still add listeners after it.
    EXPECT_TRUE(events_.empty());
    run();
    EXPECT_EQ(events_, (std::vector<std::string>{"open", "progress", "httpStatus:200", "complete"}));
    EXPECT_EQ(loader->data().toString(), "hello");
    // The body is five bytes and the server declares that length, so loaded and total agree.
    EXPECT_EQ(loader->bytesLoaded(), 5);
    EXPECT_EQ(loader->bytesTotal(), 5);
    EXPECT_EQ(rt::URLLoader::activeTransfers(), 0u);
}

TEST_F(NetLoaderTest, HeadersArriveInOrder) {
    RawPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
    auto loader = rt::URLLoader::create();
    record(loader);
    rt::URLRequest req(peer.url("/"));
    // Three good headers in a fixed order, then two with a line break, one in its name and one in
    // its value. Copied out as they stand, those would start a header line of their own.
    req.requestHeaders = {{"dso-kudi", "k1"},
                          {"dso-package", "air.com.example"},
                          {"dso-ctx", "googleplay"},
                          {"bad\r\nInjected", "x"},
                          {"X-Value", "line\r\nInjected: y"}};
    loader->load(req);
    run();
    ASSERT_EQ(events_.back(), "complete");
    const std::string& raw = peer.request();
    // Searching with the closing CR LF pins the whole value, so k1 would not match k12; the
    // offsets then give the order.
    auto kudi = raw.find("dso-kudi: k1\r\n"), pkg = raw.find("dso-package: air.com.example\r\n"),
         ctx = raw.find("dso-ctx: googleplay\r\n");
    ASSERT_NE(kudi, std::string::npos) << raw;
    ASSERT_NE(pkg, std::string::npos) << raw;
    ASSERT_NE(ctx, std::string::npos) << raw;
    EXPECT_LT(kudi, pkg);
    EXPECT_LT(pkg, ctx);
    // Both bad headers contain this word, so one search covers the two.
    EXPECT_EQ(raw.find("Injected"), std::string::npos) << raw;
}

TEST_F(NetLoaderTest, PostSendsTheFormBody) {
    auto loader = rt::URLLoader::create();
    record(loader);
    rt::URLRequest req(url("/api/logInstall"));
    req.method = rt::URLRequest::POST;
    req.setData(rt::URLVariables::make(
        {{"id", "air.com.x"}, {"note", "a b&c=d"}, {"tag", rt::Value::list({"1", "2"})}}));
    loader->load(req);
    run();
    ASSERT_EQ(events_.back(), "complete") << errorText_;
    // In "a b&c=d" the space becomes +, & becomes %26 and = becomes %3D, or the value would split
    // into further pairs. The list gives one tag pair per element.
    EXPECT_EQ(posted_, "id=air.com.x&note=a+b%26c%3Dd&tag=1&tag=2");
    // The test sets no content type; the form type comes with the variables.
    EXPECT_EQ(postedType_, "application/x-www-form-urlencoded");
    EXPECT_EQ(loader->data().toString(), "true");
}

TEST_F(NetLoaderTest, UnknownMethodIsRefusedAtOnce) {
    auto loader = rt::URLLoader::create();
    rt::URLRequest req(url("/text"));
    // The method opens the request line, so this one would bring a whole line of its own. The
    // refusal is a throw from load, not an event, and leaves no transfer behind.
    req.method = "GET /other HTTP/1.1\r\n";
    EXPECT_THROW(loader->load(req), rt::Error);
    EXPECT_EQ(rt::URLLoader::activeTransfers(), 0u);
}

TEST_F(NetLoaderTest, GetDataGoesIntoTheQuery) {
    auto loader = rt::URLLoader::create();
    record(loader);
    // The address already has a query, so the data has to be joined to it with its own & escaped:
    // the server must still find p=first and read q as "x&y z".
    rt::URLRequest req(url("/query?p=first"));
    req.setData(rt::URLVariables::make({{"q", "x&y z"}}));
    loader->load(req);
    run();
    EXPECT_EQ(loader->data().toString(), "x&y z|first");
}

TEST_F(NetLoaderTest, FailuresTakeTheirPaths) {
    int closedPort = 0;
    {
        // The peer only lends its port number: it closes at the end of this block, so a connection
        // there is refused.
        RawPeer unused("");
        closedPort = std::stoi(unused.url("").substr(17));
    }
    struct Case {
        std::string what, url;
        std::vector<std::string> tail;  // the last events
    };
    // Web failures end in a status and ioError, with status 0 when no reply came; refused
    // addresses end in securityError; a missing file opens and then fails.
    const std::vector<Case> cases = {
        {"404 after its status", url("/missing"), {"httpStatus:404", "ioError"}},
        {"refused connection",
         "http://127.0.0.1:" + std::to_string(closedPort) + "/",
         {"httpStatus:0", "ioError"}},
        {"unknown scheme", "ftp://127.0.0.1/file", {"securityError"}},
        {"script scheme", "javascript:alert(1)", {"securityError"}},
        {"file outside the folders", "file:///etc/passwd", {"securityError"}},
        {"relative path leaving the folder", "../secret.txt", {"securityError"}},
        {"storage address leaving the folder", "app-storage:/../app/data/x", {"securityError"}},
        {"missing application file", "data/none.xml", {"open", "ioError"}},
    };
    for (const auto& c : cases) {
        events_.clear();
        auto loader = rt::URLLoader::create();
        record(loader);
        loader->load(rt::URLRequest(c.url));
        run();
        // Keeps the iterator arithmetic below from stepping before the start of a short list.
        ASSERT_GE(events_.size(), c.tail.size()) << c.what;
        EXPECT_EQ(std::vector<std::string>(events_.end() - static_cast<long>(c.tail.size()), events_.end()),
                  c.tail)
            << c.what;
        EXPECT_EQ(std::count(events_.begin(), events_.end(), "complete"), 0) << c.what;
    }
    // Error texts never show a query, which may carry keys.
    events_.clear();
    auto loader = rt::URLLoader::create();
    record(loader);
    loader->load(rt::URLRequest(url("/missing?key=SECRET")));
    run();
    EXPECT_EQ(errorText_.find("SECRET"), std::string::npos) << errorText_;
    // The body of a failed reply is still there to read.
    EXPECT_EQ(loader->data().toString(), "not here");
}

TEST_F(NetLoaderTest, ResetMidBodyIsAnIOError) {
    for (bool reset : {false, true}) {
        // Twelve of the 1000 declared bytes arrive, then an orderly close or a reset. After the
        // orderly one, only the declared length shows that the body was cut.
        RawPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npartial body", reset);
        events_.clear();
        auto loader = rt::URLLoader::create();
        record(loader);
        loader->load(rt::URLRequest(peer.url("/")));
        run();
        EXPECT_EQ(events_.back(), "ioError") << "reset " << reset;
        EXPECT_EQ(std::count(events_.begin(), events_.end(), "complete"), 0);
    }
}

TEST_F(NetLoaderTest, SilentPeerTimesOutAsAnIOError) {
    // Sends 3 of 10 declared bytes and then holds the connection, so neither data nor a close can
    // end the load and the idle timeout has to. The peer's thread reads on until the client drops
    // the connection, and the peer's destructor waits for that thread.
    RawPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhal", false, true);
    auto loader = rt::URLLoader::create();
    record(loader);
    rt::URLRequest req(peer.url("/"));
    req.idleTimeout = 50;
    loader->load(req);
    run();
    EXPECT_EQ(events_.back(), "ioError");
}

TEST_F(NetLoaderTest, BinaryBodyIntact) {
    auto loader = rt::URLLoader::create(rt::URLLoaderDataFormat::Binary);
    record(loader);
    loader->load(rt::URLRequest(url("/binary")));
    run();
    ASSERT_EQ(events_.back(), "complete");
    // Compared as a whole string, length included; the very first byte is a NUL, so treating the
    // body as a C string would lose all of it.
    EXPECT_EQ(loader->bytes(), binary_);
}

TEST_F(NetLoaderTest, VariablesFormatDecodesTheReply) {
    auto loader = rt::URLLoader::create(rt::URLLoaderDataFormat::Variables);
    record(loader);
    loader->load(rt::URLRequest(url("/vars")));
    run();
    auto vars = loader->data().as<rt::URLVariables>();
    ASSERT_TRUE(vars);
    EXPECT_EQ(vars->get("b").toString(), "two words");
    // A name sent twice keeps both values as a list, which prints with a comma.
    EXPECT_EQ(vars->get("a").toString(), "1,2");
}

TEST_F(NetLoaderTest, FilesOfTheApplicationAndStorageFolders) {
    // Each temporary stream closes at the end of its statement, so the files are complete before a
    // loader opens them.
    std::ofstream(dir_ / "app" / "data" / "ads.xml") << "<adverts/>";
    std::ofstream(dir_ / "storage" / "sceneData.xml") << "<scenes/>";
    std::ofstream(dir_ / "storage" / "game_level 1%.xml") << "<level/>";
    for (const std::string& address :
         {std::string("data/ads.xml"), "file://" + (dir_ / "storage" / "sceneData.xml").string()}) {
        events_.clear();
        auto loader = rt::URLLoader::create();
        record(loader);
        loader->load(rt::URLRequest(address));
        EXPECT_TRUE(events_.empty());
        run();
        // Files report no httpStatus, unlike a load over HTTP.
        EXPECT_EQ(events_, (std::vector<std::string>{"open", "progress", "complete"})) << address;
        EXPECT_EQ(loader->data().toString().front(), '<') << address;
    }
}

TEST_F(NetLoaderTest, CloseCancelsAndDetaches) {
    auto loader = rt::URLLoader::create();
    record(loader);
    loader->load(rt::URLRequest(url("/text")));
    // Closed before a single turn of the loop; the turns below would bring out an event still
    // queued.
    loader->close();
    EXPECT_EQ(loader->listenerCount("complete"), 0u);
    EXPECT_EQ(rt::URLLoader::activeTransfers(), 0u);
    for (int i = 0; i < 5; ++i) runtime_->advance(0);
    EXPECT_TRUE(events_.empty());

    // Closed from its own listener: nothing more arrives, and the loader can be used again.
    auto other = rt::URLLoader::create();
    record(other);
    // Added after record(), so "open" is noted before the close. The capture is by reference: a
    // copied pointer held by the loader's own listener would keep the loader alive.
    other->addEventListener("open", [&](rt::Event&) { other->close(); });
    other->load(rt::URLRequest(url("/text")));
    // A fixed number of rounds, because run() waits for a closing event that must not come here.
    for (int i = 0; i < 20; ++i) {
        rt::URLLoader::waitForNetwork(10);
        runtime_->advance(0);
    }
    EXPECT_EQ(events_, std::vector<std::string>{"open"});
    events_.clear();
    // close() took the listeners away, the closing one included, so they are recorded anew and
    // this load can run to its end.
    record(other);
    other->load(rt::URLRequest(url("/text")));
    run();
    EXPECT_EQ(events_.back(), "complete");
}

TEST_F(NetLoaderTest, ALoaderNobodyHoldsStillCompletes) {
    bool done = false;
    {
        auto loader = rt::URLLoader::create();
        loader->addEventListener("complete", [&](rt::Event&) { done = true; });
        // The block ends right after this and drops the test's only pointer, so the running
        // transfer has to keep the loader alive.
        loader->load(rt::URLRequest(url("/text")));
    }
    // Its own loop, since run() watches events_, which this test leaves empty.
    for (int i = 0; i < 4000 && !done; ++i) {
        rt::URLLoader::waitForNetwork(50);
        runtime_->advance(0);
    }
    EXPECT_TRUE(done);
}

}  // namespace

namespace {

// A second peer on 127.0.0.1 (another port: another host to a request) that records what reaches it.
class RecordingPeer {
public:
    // One request as it arrived; a header that was not sent is an empty string.
    struct Seen {
        std::string method, path, body, kudi, package;
    };
    RecordingPeer() {
        // One handler for both methods, so the stored method tells how a redirect was followed. It
        // runs on a server thread, hence the lock.
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back({req.method, req.path, req.body, req.get_header_value("dso-kudi"),
                             req.get_header_value("dso-package")});
            res.set_content("landed", "text/plain");
        };
        server_.Get("/land", record);
        server_.Post("/land", record);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~RecordingPeer() {
        // Stopped and joined in the body, before the members the handler uses are destroyed.
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Returns a copy made under the lock, so the caller can walk it while requests still come in.
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.clear();
    }
    httplib::Server server_;

private:
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<Seen> seen_;
};

TEST_F(NetLoaderTest, ARequestsOwnHeadersNeverReachAnotherHostAndAPostStaysAPost) {
    RecordingPeer other;
    // What reaches the first host's own "/land".
    std::vector<RecordingPeer::Seen> here;
    std::mutex hereMutex;
    auto landHere = [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(hereMutex);
        here.push_back({req.method, req.path, req.body, req.get_header_value("dso-kudi"), req.get_header_value("dso-package")});
        res.set_content("landed", "text/plain");
    };
    server_.Get("/land", landHere);
    server_.Post("/land", landHere);
    // Clients commonly turn a POST into a GET on 302, while 307 has to keep the method; here both
    // are expected to keep it, body included.
    for (int code : {302, 307}) {
        auto to = [&, code](const std::string& where) {
            // The handler is called after this loop round is over, so it holds copies of the
            // target and the code.
            return [where, code](const httplib::Request&, httplib::Response& res) {
                res.status = code;
                res.set_header("Location", where);
            };
        };
        server_.Get("/away" + std::to_string(code), to(other.url("/land")));
        server_.Post("/away" + std::to_string(code), to(other.url("/land")));
        // A bare path stays on the first host. The away routes lead to an address that differs by
        // port alone, and that counts as another host.
        server_.Get("/near" + std::to_string(code), to("/land"));
        server_.Post("/near" + std::to_string(code), to("/land"));
    }
    struct Case {
        const char* method;
        std::string path;
        bool ownHeaders;
        std::string last;      // the loader's last event
        bool reachesOther;     // the recorder on the other host saw the request
    };
    // Two codes, two methods and three situations make twelve cases. A request with headers of its
    // own is expected to fail rather than go on to the other host without them; one that has none
    // may go.
    std::vector<Case> cases;
    for (int code : {302, 307}) {
        std::string c = std::to_string(code);
        for (const char* method : {rt::URLRequest::GET, rt::URLRequest::POST}) {
            cases.push_back({method, "/away" + c, true, "ioError", false});
            cases.push_back({method, "/near" + c, true, "complete", false});
            cases.push_back({method, "/away" + c, false, "complete", true});
        }
    }
    for (const auto& c : cases) {
        std::string what = std::string(c.method) + " " + c.path + (c.ownHeaders ? " with its headers" : "");
        other.clear();
        {
            std::lock_guard<std::mutex> lock(hereMutex);
            here.clear();
        }
        events_.clear();
        LogCapture log(rt::LogLevel::Warning);
        auto loader = rt::URLLoader::create();
        record(loader);
        rt::URLRequest req(url(c.path));
        req.method = c.method;
        // The method is a plain char pointer here, so it is made a string to compare the text and
        // not the address.
        if (std::string(c.method) == rt::URLRequest::POST) req.setData("score=5");
        if (c.ownHeaders) req.requestHeaders = {{"dso-kudi", "DEVICE-ID-1234"}, {"dso-package", "com.brindlecove.sample"}};
        loader->load(req);
        run();
        ASSERT_FALSE(events_.empty()) << what;
        EXPECT_EQ(events_.back(), c.last) << what << ": " << errorText_;
        auto seen = other.seen();
        EXPECT_EQ(seen.size(), c.reachesOther ? 1u : 0u) << what;
        for (const auto& s : seen) {
            EXPECT_EQ(s.kudi, "") << what;
            EXPECT_EQ(s.method, c.method) << what;  // a POST stays a POST
            if (s.method == "POST") {
                EXPECT_EQ(s.body, "score=5") << what;
            }
        }
        if (c.last == "ioError") {
            EXPECT_TRUE(log.mentions("redirects to another host")) << what;
        }
        if (c.path.starts_with("/near")) {
            std::lock_guard<std::mutex> lock(hereMutex);
            // Exactly one landing: with none, here[0] would not exist, and two would mean the
            // request was repeated.
            ASSERT_EQ(here.size(), 1u) << what;
            EXPECT_EQ(here[0].method, c.method) << what;
            EXPECT_EQ(here[0].kudi, "DEVICE-ID-1234") << what;  // its own host still gets them
            if (here[0].method == "POST") {
                EXPECT_EQ(here[0].body, "score=5") << what;
            }
        }
    }
}

TEST_F(NetLoaderTest, ARepliesBodyEndsAtItsBound) {
    // An endless body, and one whose declared length is past the bound.
    server_.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
        // The provider never says it is done, so the reply grows until a write fails because the
        // client has dropped the connection.
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            static const std::string chunk(64 * 1024, 'x');
            return sink.write(chunk.data(), chunk.size());
        });
    });
    server_.Get("/declared", [](const httplib::Request&, httplib::Response& res) {
        // 3 << 20 is 3145728 bytes, sent with the length up front, so the excess is known before
        // the body arrives.
        res.set_content(std::string(3u << 20, 'y'), "text/plain");
    });
    struct Case {
        std::string path;
        size_t bound;  // 0: the default for a service's reply
        // How the warning explains the excess: a declared length is quoted, while an endless body
        // can only be called more than the bound.
        const char* said;
    };
    const Case cases[] = {
        {"/endless", 1u << 20, "more than that"},
        {"/endless", 0, "more than that"},
        {"/declared", 1u << 20, "3145728 bytes"},
    };
    for (const auto& c : cases) {
        events_.clear();
        LogCapture log(rt::LogLevel::Warning);
        auto loader = rt::URLLoader::create();
        record(loader);
        rt::URLRequest req(url(c.path));
        // A bound of 0 leaves the request's own default in place, and the texts below then have to
        // name kServiceReplyBytes.
        if (c.bound) req.maxReplyBytes = c.bound;
        size_t bound = c.bound ? c.bound : rt::URLRequest::kServiceReplyBytes;
        loader->load(req);
        run();
        ASSERT_FALSE(events_.empty()) << c.path;
        EXPECT_EQ(events_.back(), "ioError") << c.path;
        // For 1 << 20 the text has to contain "reply larger than 1048576 bytes".
        EXPECT_NE(errorText_.find("reply larger than " + std::to_string(bound) + " bytes"), std::string::npos)
            << errorText_;
        EXPECT_TRUE(log.mentions("over its bound of " + std::to_string(bound) + " bytes (" + c.said + ")"))
            << c.path;
        // What crosses the bound must not be counted: sixteen chunks of 64 KiB fill 1 MiB exactly,
        // and the next goes over.
        EXPECT_LE(loader->bytesLoaded(), static_cast<double>(bound));
    }
    // Within the bound, a reply is whole.
    events_.clear();
    auto loader = rt::URLLoader::create();
    record(loader);
    rt::URLRequest req(url("/declared"));
    // The bound equals the body's size, so this also shows that the limit itself is still allowed.
    req.maxReplyBytes = 3u << 20;
    loader->load(req);
    run();
    EXPECT_EQ(events_.back(), "complete");
    EXPECT_EQ(loader->data().toString().size(), 3u << 20);
}

}  // namespace
