#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "rt/Error.h"
#include "rt/FileStore.h"
#include "rt/Log.h"
#include "rt/Runtime.h"
#include "rt/SharedObject.h"

namespace fs = std::filesystem;

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/rt-store-XXXXXX";
        dir_ = mkdtemp(tmpl);
        fs::create_directories(dir_ / "storage");
        fs::create_directories(dir_ / "app");
        runtime_ =
            std::make_unique<rt::Runtime>(rt::Runtime::Options{.manualClock = true,
                                                               .storageDir = (dir_ / "storage").string(),
                                                               .applicationDir = (dir_ / "app").string()});
        sink_ = rt::addLogSink(
            [this](rt::LogLevel, std::string_view, std::string_view m) { logged_ += std::string(m) + "\n"; });
    }
    void TearDown() override {
        rt::removeLogSink(sink_);
        runtime_.reset();
        fs::remove_all(dir_);
    }
    fs::path storage() const { return dir_ / "storage"; }
    static void writeRaw(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string readRaw(const fs::path& p) {
        std::string s;
        rt::readFile(p.string(), s);
        return s;
    }

    fs::path dir_;
    std::unique_ptr<rt::Runtime> runtime_;
    int sink_ = 0;
    std::string logged_;
};

TEST_F(StoreTest, FlushedValuesComeBackInANewRun) {
    {
        auto save = rt::SharedObject::getLocal("saveStatelarkspurquest");
        EXPECT_EQ(save, rt::SharedObject::getLocal("saveStatelarkspurquest"));  // one instance per name
        save->data()->set("currentScene", 3);
        save->data()->set("name", "Ann");
        save->data()->set("found", rt::Value::list({"Banana", "Kite"}));
        EXPECT_EQ(save->flush(), "flushed");
    }
    runtime_.reset();
    runtime_ = std::make_unique<rt::Runtime>(
        rt::Runtime::Options{.manualClock = true, .storageDir = storage().string()});
    auto again = rt::SharedObject::getLocal("saveStatelarkspurquest");
    EXPECT_EQ(again->data()->get("currentScene").toInt(), 3);
    EXPECT_EQ(again->data()->get("found").toString(), "Banana,Kite");
    EXPECT_EQ(again->data()->dynamicNames(), (std::vector<std::string>{"currentScene", "name", "found"}));
}

TEST_F(StoreTest, HalfWrittenTemporaryIsNeverRead) {
    {
        auto so = rt::SharedObject::getLocal("sel_name");
        so->data()->set("player", "Ann");
        ASSERT_EQ(so->flush(), "flushed");
        fs::path file = so->path();
        // A crash during the next write leaves only the temporary half written.
        writeRaw(file.string() + ".tmp", R"({"player":"Bo)");
    }
    auto so = rt::SharedObject::getLocal("sel_name");
    EXPECT_EQ(so->data()->get("player").toString(), "Ann");
    EXPECT_FALSE(fs::exists(so->path() + ".tmp"));
}

TEST_F(StoreTest, FailedWriteKeepsTheEarlierFile) {
    auto so = rt::SharedObject::getLocal("progress");
    so->data()->set("level", 1);
    ASSERT_EQ(so->flush(), "flushed");
    // The temporary cannot be made: a folder stands in its place.
    fs::create_directories(so->path() + ".tmp");
    so->data()->set("level", 2);
    std::string status = so->flush();
    EXPECT_EQ(status.rfind("error", 0), 0u) << status;
    EXPECT_EQ(readRaw(so->path()), R"({"level":1})");
    fs::remove_all(so->path() + ".tmp");
}

TEST_F(StoreTest, CorruptStoreIsSetAsideAndReadEmpty) {
    for (const char* bad : {"{\"level\":", "[1,2]", "\x01garbage"}) {
        writeRaw(storage() / ".kmrtrans.json", bad);
        logged_.clear();
        auto so = rt::SharedObject::getLocal(".kmrtrans");
        EXPECT_TRUE(so->data()->dynamicNames().empty()) << bad;
        EXPECT_NE(logged_.find("corrupt"), std::string::npos) << bad;
        EXPECT_FALSE(fs::exists(storage() / ".kmrtrans.json")) << bad;
        so->clear();
    }
    // Each broken file is kept under its own name; none is overwritten.
    EXPECT_EQ(readRaw(storage() / ".kmrtrans.json.corrupt-1"), "{\"level\":");
    EXPECT_EQ(readRaw(storage() / ".kmrtrans.json.corrupt-2"), "[1,2]");
    EXPECT_TRUE(fs::exists(storage() / ".kmrtrans.json.corrupt-3"));
}

TEST_F(StoreTest, UnflushedChangesAreWrittenWhenTheStoreGoesAway) {
    { rt::SharedObject::getLocal("late")->data()->set("k", "v"); }
    EXPECT_EQ(readRaw(storage() / "late.json"), R"({"k":"v"})");
    // A folder removed before its store goes away is not made again.
    {
        auto so = rt::SharedObject::getLocal("orphan", (dir_ / "gone").string());
        so->data()->set("k", "v");
    }
    EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

TEST_F(StoreTest, ClearEmptiesAndDeletes) {
    auto so = rt::SharedObject::getLocal("gone");
    so->data()->set("a", 1);
    so->flush();
    so->clear();
    EXPECT_TRUE(so->data()->dynamicNames().empty());
    EXPECT_FALSE(fs::exists(so->path()));
}

TEST_F(StoreTest, NamesThatWouldLeaveTheFolderAreRefused) {
    for (const char* name : {"..", "../outside", "a/b", "a\\b", "", "x..y", "/etc/passwd"})
        EXPECT_THROW(rt::SharedObject::getLocal(name), rt::Error) << name;
}

TEST_F(StoreTest, FileStoreConfinesPaths) {
    EXPECT_TRUE(rt::FileStore::write("app-storage:/daily/level3.xml", "<level/>"));
    std::string bytes;
    EXPECT_TRUE(rt::FileStore::read("daily/level3.xml", bytes));
    EXPECT_EQ(bytes, "<level/>");
    EXPECT_TRUE(rt::FileStore::exists("app-storage:/daily/level3.xml"));
    EXPECT_EQ(rt::FileStore::list("daily"), (std::vector<std::string>{"level3.xml"}));

    fs::create_symlink(dir_ / "app", storage() / "link");
    writeRaw(dir_ / "app" / "settings.xml", "<s/>");
    writeRaw(dir_ / "secret", "key");
    for (const char* bad : {"../secret", "app-storage:/../secret", "/etc/passwd", "daily/../../secret",
                            "link/settings.xml", "app-storage:/"}) {
        EXPECT_EQ(rt::FileStore::resolve(bad), "") << bad;
        EXPECT_FALSE(rt::FileStore::read(bad, bytes)) << bad;
        EXPECT_FALSE(rt::FileStore::write(bad, "x")) << bad;
    }
    EXPECT_EQ(readRaw(dir_ / "secret"), "key");

    EXPECT_TRUE(rt::FileStore::readApp("app:/settings.xml", bytes));
    EXPECT_EQ(bytes, "<s/>");
    EXPECT_FALSE(rt::FileStore::readApp("../secret", bytes));
    EXPECT_TRUE(rt::FileStore::remove("daily/level3.xml"));
    EXPECT_FALSE(rt::FileStore::exists("daily/level3.xml"));
}

}  // namespace
