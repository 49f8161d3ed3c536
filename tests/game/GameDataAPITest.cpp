// The e-mail subscription against a service on 127.0.0.1.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "GameFixture.h"
#include "apis/GameDataAPI.h"
#include "rt/net/URLLoader.h"

namespace {

using brindlecove::apis::GameDataAPI;

class Subscription : public gametest::GameFixture {
protected:
    // Installs the handlers and binds the port before the server thread starts, then waits until
    // it is running, as a stop sent earlier would be lost and the join would hang.
    void SetUp() override {
        GameFixture::SetUp();
        server.Get("/api/subscribe", [this](const httplib::Request& req, httplib::Response& res) {
            // Keeps the query as sent, next to the e-mail as the server decodes it, so a test can
            // check both the encoding and the order of the keys.
            query = req.target.substr(req.target.find('?') + 1);
            email = req.get_param_value("email");
            res.set_content(reply, "application/json");
        });
        server.Get("/broken/subscribe",
                   [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    void TearDown() override {
        // The runtime goes before the server, and the thread is joined while the handlers' members
        // still exist.
        runtime_.reset();
        server.stop();
        thread.join();
        GameFixture::TearDown();
    }
    std::string base(const std::string& folder) const {
        return "http://127.0.0.1:" + std::to_string(port) + "/" + folder + "/";
    }
    // Runs the loop until the reply has been handled; bounded, never sleeps.
    void run(const bool& done) {
        // done is a reference to the caller's flag, so a callback run by advance(0) ends the loop.
        // If no reply comes, the loop gives up after 4000 turns and the caller's assertion fails.
        for (int i = 0; i < 4000 && !done; ++i) {
            rt::URLLoader::waitForNetwork(50);
            runtime_->advance(0);
        }
    }
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string reply = "{\"ok\":true}", query, email;
};

TEST_F(Subscription, ReachesTheServiceDecodedAndGivesTheReply) {
    GameDataAPI::setBaseAddress(base("api"));
    bool done = false;
    rt::Value got;
    // The address holds a plus, an ampersand and a space, which would change or cut the value if
    // it were not encoded.
    GameDataAPI::subscribe("com.brindlecove.larkspurquest", "a+b&c d@x.org", "", "desktop",
                           [&](const rt::Value& r) {
                               got = r;
                               done = true;
                           });
    run(done);
    ASSERT_TRUE(done);
    EXPECT_EQ(email, "a+b&c d@x.org");
    // Everything before "&email" must be the game id alone, and the text from the last "&" must be
    // the context. The empty name is left out, not sent as an empty key.
    EXPECT_EQ(query.substr(0, query.find("&email")), "game_id=com.brindlecove.larkspurquest");
    EXPECT_EQ(query.substr(query.rfind('&')), "&context=desktop") << "no name key; context last";
    EXPECT_TRUE(got.get("ok").toBoolean());
    for (const auto& line : logLines_) EXPECT_EQ(line.find("x.org"), std::string::npos) << line;
}

TEST_F(Subscription, FailuresReachTheCallbackAsAnErrorObject) {
    struct Case {
        const char* name;
        std::string base;
    } cases[] = {
        {"server error", base("broken")},
        {"refused", "http://127.0.0.1:1/api/"},
    };
    // The flag and the value are new in each round, so a reply from one case cannot count for the
    // next.
    for (const auto& c : cases) {
        GameDataAPI::setBaseAddress(c.base);
        bool done = false;
        rt::Value got;
        GameDataAPI::subscribe("g", "e@x.org", "n", "c", [&](const rt::Value& r) {
            got = r;
            done = true;
        });
        run(done);
        ASSERT_TRUE(done) << c.name;
        EXPECT_EQ(got.get("error").toString(), "Failed to make request") << c.name;
    }
    for (const auto& line : logLines_) EXPECT_EQ(line.find("x.org"), std::string::npos) << line;
}

TEST_F(Subscription, AReplyThatIsNotJsonIsDropped) {
    GameDataAPI::setBaseAddress(base("api"));
    // Read by the handler at request time, so it has to be set before subscribe.
    reply = "<html>oops</html>";
    bool called = false;
    GameDataAPI::subscribe("g", "e@x.org", "", "", [&](const rt::Value&) { called = true; });
    // Waits for the log line, since here the callback is expected not to run and a wait on it
    // would use up the whole bound.
    for (int i = 0; i < 4000 && !logged("not JSON"); ++i) {
        rt::URLLoader::waitForNetwork(50);
        runtime_->advance(0);
    }
    EXPECT_TRUE(logged("not JSON"));
    EXPECT_FALSE(called);
}

}  // namespace
