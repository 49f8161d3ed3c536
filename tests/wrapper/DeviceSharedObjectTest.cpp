// The device store: going offline, merging replies, sharing a device's record, masking the dump.
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "TestRuntime.h"
#include "kmr/net/DeviceSharedObject.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "zkgamewrapper/DebugLog.h"

using kmr::net::DeviceSharedObject;

namespace {

// The tests here drive the store by hand: they pass reply texts straight to handleReply() and move
// the runtime's clock with advance(), so each time-out falls at an exact moment.
class DeviceSharedObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = folder_.path();
        std::filesystem::create_directories(dir_);
        runtime_ = std::make_unique<rt::test::TestRuntime>(
            rt::Runtime::Options{.storageDir = dir_.string(), .applicationDir = dir_.string()});
        // log_ receives the DebugLog lines only. The runtime's own log is separate, and the last
        // test adds a sink of its own for it.
        token_ =
            brindlecove::zkgamewrapper::DebugLog::setSink([this](const std::string& l) { log_ += l + "\n"; });
    }
    // The sink captures this fixture and must be removed before it dies. The class also keeps its
    // current store, which has to go before the runtime and must not be carried into the next
    // test.
    void TearDown() override {
        brindlecove::zkgamewrapper::DebugLog::removeSink(token_);
        DeviceSharedObject::resetInstance();
        runtime_.reset();
    }
    /// A store with a fresh device id and a record of the events it sends.
    std::shared_ptr<DeviceSharedObject> store(const std::string& context = "googleplay") {
        // The id must be new each time: a store for a device already known shares that device's
        // record and sends no fetch. The listeners are added after prefetch() returns, so an event
        // sent during it is not recorded.
        auto s = DeviceSharedObject::prefetch("dev" + std::to_string(++n_), "air.sample", context);
        for (const char* type : {DeviceSharedObject::EVENT_SYNCED, DeviceSharedObject::EVENT_OFFLINE}) {
            s->addEventListener(type, [this, type](rt::Event&) { events_.emplace_back(type); });
        }
        return s;
    }

    TempDir folder_;
    std::filesystem::path dir_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
    std::vector<std::string> events_;
    std::string log_;
    int token_ = 0, n_ = 0;
};

TEST_F(DeviceSharedObjectTest, DesktopGoesOfflineBeforeAnyoneListensAndOnlyOnce) {
    auto s = store("desktop");
    // The store is offline as soon as prefetch() returns, before store() has added its listeners.
    // Neither two time-out periods nor a direct dsoOffline() may then produce an event.
    EXPECT_TRUE(s->offline());
    runtime_->advance(DeviceSharedObject::kTimeoutMs * 2);
    s->dsoOffline();
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(log_.find("DUMPING DSO REQUEST"), std::string::npos);  // no fetch is sent
}

TEST_F(DeviceSharedObjectTest, ATimeOutThenALateReplyGivesOfflineThenSynced) {
    auto s = store();
    // One millisecond short of the limit nothing has happened, and the next one sends the offline
    // event. The late reply still syncs, and another full period adds no event.
    runtime_->advance(DeviceSharedObject::kTimeoutMs - 1);
    EXPECT_TRUE(events_.empty());
    runtime_->advance(1);
    s->handleReply(R"({"subObjects":{"a":"1"}})");
    runtime_->advance(DeviceSharedObject::kTimeoutMs);
    EXPECT_EQ(events_, (std::vector<std::string>{"dso_offline", "dso_synced"}));
    EXPECT_NE(log_.find("Manual Timeout triggered.  DSO if offline."), std::string::npos);
}

// An unreadable reply takes the store offline, while a readable one with an error sends no event
// at all. Neither changes the local values.
TEST_F(DeviceSharedObjectTest, RepliesAreMergedOrRefused) {
    struct Case {
        const char* reply;
        const char* event;  // the one event sent, or none
        bool synced;
        const char* a;         // text of key "a" afterwards (local value "local")
        const char* server;    // text of "s.mode" afterwards (was "old")
        const char* packages;  // text of "s:packageNames" afterwards
    };
    // An absent key reads as \"undefined\". A sync without package names therefore still leaves a
    // trace: it stores an empty text, where a refused reply leaves the key missing.
    const Case cases[] = {
        {R"({"subObjects":{"a":"new","b":2},"serverSettings":{"mode":"on"},"packageNames":["x","y"]})",
         "dso_synced", true, "new", "on", "x,y"},
        {R"({"subObjects":{}})", "dso_synced", true, "local", "old", ""},
        {R"({"error":"denied"})", nullptr, false, "local", "old", "undefined"},
        // A reply that cannot be read is no sync: the store has no copy of the service's.
        {"", "dso_offline", false, "local", "old", "undefined"},
        {"not json", "dso_offline", false, "local", "old", "undefined"},
        {R"({"subObjects":5})", "dso_offline", false, "local", "old", "undefined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        events_.clear();
        auto s = store();
        // Passed in by hand, the reply replaces this local value: \"local\" becomes \"new\" in the
        // first case. A key the reply does not name keeps its value, as in the second.
        s->data()->set("a", "local");
        s->data()->set("s.mode", "old");
        s->handleReply(c.reply);
        EXPECT_EQ(events_, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
        EXPECT_EQ(s->synced(), c.synced);
        EXPECT_EQ(s->data()->get("a").toString(), c.a);
        // A server setting lives in the same record under the prefix \"s.\", so \"mode\" reads
        // what was set as \"s.mode\". Package names are kept as one text joined by commas.
        EXPECT_EQ(s->getServerSetting("mode").toString(), c.server);
        EXPECT_EQ(s->data()->get("s:packageNames").toString(), c.packages);
        // A reply stops the time-out.
        runtime_->advance(DeviceSharedObject::kTimeoutMs);
        // The event count stays the same after a full period. For the error reply it stays at
        // zero, so that reply stops the timer too.
        EXPECT_EQ(events_.size(), c.event ? 1u : 0u);
    }
}

TEST_F(DeviceSharedObjectTest, AStoreForAKnownDeviceSharesItsRecordAndFetchesNothing) {
    auto first = DeviceSharedObject::prefetch("same", "p", "googleplay");
    first->data()->set("k", "v");
    // The first store's fetch has already been dumped to the log. Clearing it makes the search
    // below speak for the second store alone.
    log_.clear();
    auto second = DeviceSharedObject::prefetch("same", "p", "googleplay");
    EXPECT_EQ(DeviceSharedObject::instance(), second);
    // The same record object is shared, not an equal copy, so a write through one store is seen by
    // the other.
    EXPECT_EQ(second->data(), first->data());
    EXPECT_EQ(log_.find("DUMPING DSO REQUEST"), std::string::npos);
    runtime_->advance(DeviceSharedObject::kTimeoutMs);
    EXPECT_FALSE(second->offline());  // no fetch, no timer
}

TEST_F(DeviceSharedObjectTest, TheRecordOutlivesTheRun) {
    auto s = store();
    s->data()->set("kept", "yes");
    EXPECT_EQ(s->flush(), "flushed");
    // The id is taken before the store is released. Both holders, this test and the class, then
    // let go before the record is opened again under the same id.
    auto name = s->kudi();
    s.reset();
    DeviceSharedObject::resetInstance();
    auto again = DeviceSharedObject::prefetch(name);
    EXPECT_EQ(again->data()->get("kept").toString(), "yes");
}

TEST_F(DeviceSharedObjectTest, DumpMasksWhatLooksSecret) {
    struct Case {
        const char* key;
        const char* value;
        bool masked;
    };
    // Some entries are masked for their key, such as player_email with the harmless value
    // \"anything\", and others for the look of the value alone. Long unbroken runs of characters
    // are masked, while a long title with spaces is not. In a comma-separated list one such item
    // is enough, wherever it stands.
    const Case cases[] = {
        {"air.sample_message", "appgratis.xml", false},
        {"notifyPuzzles", "true", false},
        {"player_email", "anything", true},
        {"contact", "ada@example.org", true},
        {"authToken", "abc", true},
        {"apiKey", "abc", true},
        {"blob", "Zm9vYmFyYmF6cXV4MTIzNDU2Nzg5", true},
        {"title", "A long plain title with spaces in it", false},
        {"blob2", "Zm9vYmFy+YmF6cXV4/MTIzNDU2Nzg5==", true},
        {"list", "short,Zm9vYmFyYmF6cXV4MTIzNDU2Nzg5", true},
        {"listFirst", "Zm9vYmFyYmF6cXV4MTIzNDU2Nzg5,short", true},  // not only the last item is looked at
        {"listMiddle", "a,Zm9vYmFyYmF6cXV4MTIzNDU2Nzg5,b", true},
        {"list2", "a,b,c", false},
    };
    for (const auto& c : cases) {
        // loggable() returns the text to be shown, so a result equal to the value means that it
        // was left as it is.
        auto out = DeviceSharedObject::loggable(c.key, c.value);
        EXPECT_EQ(out != c.value, c.masked) << c.key << " -> " << out;
    }
    auto s = store();
    s->data()->set("contact", "ada@example.org");
    // The dump still names the key, so the log tells which entry exists without showing its value.
    s->dump();
    EXPECT_NE(log_.find("Dump--------------\n"), std::string::npos);
    EXPECT_NE(log_.find("contact: "), std::string::npos);
    EXPECT_EQ(log_.find("ada@example.org"), std::string::npos);

    // A reply cut off inside a string is refused without quoting what it held.
    std::string runtimeLog;
    int sink = rt::addLogSink([&](rt::LogLevel, std::string_view, std::string_view m) { runtimeLog += m; });
    s->handleReply(R"({"subObjects":{"player":"ada@example.org)");
    // The sink refers to a local string and must be gone before that string is. The checks then
    // cover both logs, the runtime's and the store's.
    rt::removeLogSink(sink);
    EXPECT_NE(runtimeLog.find("not JSON"), std::string::npos);
    EXPECT_EQ(runtimeLog.find("ada@example.org"), std::string::npos);
    EXPECT_EQ(log_.find("ada@example.org"), std::string::npos);
}

}  // namespace
