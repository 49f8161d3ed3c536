/*
 * Checks that saved data survives restarts, interrupted writes, corrupt files and obstacles in the
 * file system. Every test works in its own temporary folder, mostly by planting files there
 * directly, going through the store classes and then reading the raw bytes back. A store is read
 * from disk when getLocal first creates it and written by flush or when its last handle goes, so
 * the inner scopes and resets decide when the disk is touched. Log text is collected as well,
 * because a refused or corrupt store has to be reported.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Fixtures.h"
#include "TempDir.h"
#include "TestRuntime.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/storage/FileStore.h"
#include "rt/storage/Files.h"
#include "rt/storage/SharedObject.h"

namespace fs = std::filesystem;

namespace {

// Lowers a resource limit for one scope, so that a write or an open fails even for root.
class Limit {
public:
    using Resource = decltype(RLIMIT_NOFILE);
    // Lowers only the soft limit. The hard one stays as it was, so the destructor can raise the
    // soft limit again without privileges.
    Limit(Resource resource, rlim_t soft) : resource_(resource) {
        ::getrlimit(resource_, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = soft;
        // Passing the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
        // it lets the write fail with an error instead, so this must come before the limit is
        // lowered.
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(resource_, &lowered);
    }
    ~Limit() {
        ::setrlimit(resource_, &saved_);
        // Restored after the limit, so the signal's default action is not back while the low limit
        // still holds.
        std::signal(SIGXFSZ, previousSignal_);
    }
    // A copy would restore the same limit and handler a second time, at the wrong moment.
    Limit(const Limit&) = delete;
    Limit& operator=(const Limit&) = delete;

private:
    Resource resource_;
    rlimit saved_{};
    void (*previousSignal_)(int) = nullptr;
};

// Sets up a runtime over a temporary folder, with separate storage and application folders inside
// it. The runtime is held by pointer so that a test can end it and start another over the same
// files.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = folder_.path();
        fs::create_directories(dir_ / "storage");
        fs::create_directories(dir_ / "app");
        runtime_ =
            std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{.storageDir = (dir_ / "storage").string(),
                                                               .applicationDir = (dir_ / "app").string()});
        // Keeps messages of every level, one to a line, so tests can search the text. Tests with
        // several cases clear it before each.
        sink_ = rt::addLogSink(
            [this](rt::LogLevel, std::string_view, std::string_view m) { logged_ += std::string(m) + "\n"; });
    }
    // The sink goes first, since it writes into this object; messages logged while the runtime
    // ends are no longer collected.
    void TearDown() override {
        rt::removeLogSink(sink_);
        runtime_.reset();
    }
    fs::path storage() const { return dir_ / "storage"; }
    // Goes around the store classes to plant a file as it stands, replacing earlier contents. The
    // stream is a temporary, so the file is closed when the statement ends.
    static void writeRaw(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // A file that cannot be read gives an empty string, the same as an empty file; tests that care
    // about the difference ask fs::exists.
    static std::string readRaw(const fs::path& p) {
        std::string s;
        rt::readFile(p.string(), s);
        return s;
    }

    TempDir folder_;  // outlives every runtime of the test: a restart finds its files
    fs::path dir_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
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
    // Reset on its own line because assigning directly would build the new runtime before the old
    // one had ended.
    runtime_.reset();
    runtime_ = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{.storageDir = storage().string()});
    auto again = rt::SharedObject::getLocal("saveStatelarkspurquest");
    EXPECT_EQ(again->data()->get("currentScene").toInt(), 3);
    EXPECT_EQ(again->data()->get("found").toString(), "Banana,Kite");
    // Names come back in the order in which they were set, not sorted.
    EXPECT_EQ(again->data()->dynamicNames(), (std::vector<std::string>{"currentScene", "name", "found"}));
}

TEST_F(StoreTest, HalfWrittenTemporaryIsNeverRead) {
    {
        auto so = rt::SharedObject::getLocal("sel_name");
        so->data()->set("player", "Ann");
        ASSERT_EQ(so->flush(), "flushed");
        fs::path file = so->path();
        // A crash during the next write leaves only the temporary half written.
        writeRaw(file.string() + ".tmp-Ab12Cd", R"({"player":"Bo)");
    }
    // The earlier handle went with its scope, so this reads from disk. Opening takes the complete
    // file and also removes the leftover temporary.
    auto so = rt::SharedObject::getLocal("sel_name");
    EXPECT_EQ(so->data()->get("player").toString(), "Ann");
    EXPECT_FALSE(fs::exists(so->path() + ".tmp-Ab12Cd"));
}

TEST_F(StoreTest, TheTemporaryNeverFollowsALinkNorClobbersAFileBeside) {
    fs::path outside = dir_ / "outside.txt";
    writeRaw(outside, "keep");
    auto so = rt::SharedObject::getLocal("links");
    // A temporary with the fixed name ".tmp" would be written through this link into outside.txt.
    // The notes.tmp file below is the same trap for FileStore.
    fs::create_symlink(outside, so->path() + ".tmp");
    writeRaw(storage() / "notes.tmp", "mine");
    so->data()->set("k", 1);
    ASSERT_EQ(so->flush(), "flushed");
    ASSERT_TRUE(rt::FileStore::write("notes", "new"));
    EXPECT_EQ(readRaw(outside), "keep");
    EXPECT_EQ(readRaw(storage() / "notes.tmp"), "mine");
    EXPECT_EQ(readRaw(so->path()), R"({"k":1})");
    EXPECT_EQ(readRaw(storage() / "notes"), "new");
    // Only the store and the two files of the fixture: no temporary is left behind.
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(storage())) ++entries;
    // The store's file, the planted link, notes.tmp and notes itself.
    EXPECT_EQ(entries, 4);
}

// Whatever stands at the target and is not a plain file must make the write fail, stay what it was
// and be named in the error. Replacing it by a rename would otherwise destroy a link, pipe or
// socket without a word.
TEST_F(StoreTest, AWriteReplacesOnlyAPlainFile) {
    auto victim = dir_ / "victim.txt";
    writeRaw(victim, "someone's own");
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* said;
    };
    const Case cases[] = {
        {"link", [&](const fs::path& p) { fs::create_symlink(victim, p); }, "symbolic link"},
        {"dangling link", [&](const fs::path& p) { fs::create_symlink(dir_ / "nowhere", p); }, "symbolic link"},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a FIFO"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder"},
        {"socket",
         [](const fs::path& p) {
             int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             // The structure was zeroed and one byte is held back, so the path stays terminated
             // even when it has to be cut to fit.
             std::strncpy(addr.sun_path, p.c_str(), sizeof addr.sun_path - 1);
             // Binding is what creates the socket's entry in the folder, and the entry stays after
             // the descriptor is closed.
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
             ::close(fd);
         },
         "a socket"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = dir_ / (std::string("t-") + c.name);
        c.make(target);
        // symlink_status looks at the link itself. Following it would report the victim's type, or
        // "not found" for the dangling link.
        auto type = fs::symlink_status(target).type();
        std::string error;
        EXPECT_FALSE(rt::writeFileAtomic(target.string(), "PNG bytes", &error));
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_EQ(fs::symlink_status(target).type(), type);
        size_t left = 0;
        // A refused write must not leave its temporary beside the target either.
        for (const auto& entry : fs::directory_iterator(dir_))
            left += entry.path().filename().string().find(".tmp-") != std::string::npos;
        EXPECT_EQ(left, 0u);
    }
    // Two of the cases involved links, and this one's target must not have been written through.
    EXPECT_EQ(readRaw(victim), "someone's own");
    // A device node as well (the shared ones are writable by all, so no harm is possible here).
    std::string error;
    EXPECT_FALSE(rt::writeFileAtomic("/dev/null", "x", &error));
    EXPECT_NE(error.find("a device"), std::string::npos) << error;
    EXPECT_EQ(fs::symlink_status("/dev/null").type(), fs::file_type::character);
    // A plain file is replaced as ever.
    EXPECT_TRUE(rt::writeFileAtomic(victim.string(), "new", &error)) << error;
    EXPECT_EQ(readRaw(victim), "new");
}

// The limit is inclusive: eight bytes pass at a limit of 8 and fail at 7. Both ways of reading
// must agree on every row, down to the wording of the error.
TEST_F(StoreTest, ReadingIsBoundedAndOnlyOfPlainFiles) {
    auto small = dir_ / "small.txt";
    writeRaw(small, "12345678");
    auto fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    auto sparse = dir_ / "sparse.bin";
    writeRaw(sparse, "");
    // Sets a length one byte over the limit without writing that much data, so the size check can
    // be tested cheaply.
    fs::resize_file(sparse, rt::kMaxReadBytes + 1);
    fs::create_symlink(small, dir_ / "link");
    struct Case {
        fs::path path;
        size_t limit;
        bool read;
        const char* said;
    };
    const Case cases[] = {
        {small, 8, true, ""},
        {dir_ / "link", 8, true, ""},  // a link to a plain file reads it
        {small, 7, false, "over the limit of 7"},
        {sparse, rt::kMaxReadBytes, false, "over the limit"},
        {"/dev/zero", rt::kMaxReadBytes, false, "not a plain file"},  // endless: never read
        {fifo, rt::kMaxReadBytes, false, "not a plain file"},        // no writer: never waits
        {dir_, rt::kMaxReadBytes, false, "not a plain file"},
        {dir_ / "missing", rt::kMaxReadBytes, false, "cannot open"},
    };
    for (const auto& c : cases) {
        // The earlier text shows that a failed read leaves the caller's string untouched instead
        // of emptying it or filling it in part.
        std::string out = "before", error;
        EXPECT_EQ(rt::readFile(c.path.string(), out, c.limit, &error), c.read) << c.path;
        // An empty phrase is found in any string, so this tests nothing for the rows that succeed.
        EXPECT_NE(error.find(c.said), std::string::npos) << c.path << ": " << error;
        EXPECT_EQ(out, c.read ? "12345678" : "before") << c.path;
        // A module file's read keeps the same bounds and says the same.
        std::string why;
        auto file = rt::FileBytes::read(c.path.string(), c.limit, &why);
        EXPECT_EQ(file != nullptr, c.read) << c.path;
        EXPECT_EQ(why, error) << c.path;
        if (file) {
            EXPECT_EQ(file->view(), "12345678") << c.path;
        }
    }
}

// Large files read one after another reuse the memory of those let go: each still holds exactly its
// own bytes, whether the memory it got was larger (cut to size), smaller (grown) or fresh.
TEST_F(StoreTest, FilesReadOneAfterAnotherEachHoldTheirOwnBytes) {
    auto make = [&](const char* name, size_t size, char seed) {
        std::string bytes(size, '\0');
        // i * 31 repeats every 256 bytes, so i >> 12 is added to make each 4096-byte block differ
        // from the next. With a seed for each file, stale or shifted bytes show up.
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 31 + (i >> 12));
        writeRaw(dir_ / name, bytes);
        return std::make_pair((dir_ / name).string(), bytes);
    };
    // The sizes are chosen against each other: c fits into the memory of a, d needs more than any
    // before it, e is tiny, and f is 17 bytes larger than a.
    auto a = make("a.mod", 1 << 20, 1), b = make("b.mod", 300 << 10, 2), c = make("c.mod", 600 << 10, 3),
         d = make("d.mod", 3 << 20, 4), e = make("e.mod", 5000, 5), f = make("f.mod", (1 << 20) + 17, 6);
    auto read = [](const std::pair<std::string, std::string>& file) {
        auto got = rt::FileBytes::read(file.first);
        EXPECT_TRUE(got) << file.first;
        if (got) {
            // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of file
            // contents.
            EXPECT_TRUE(got->view() == file.second) << file.first;
        }
        return got;
    };
    auto heldA = read(a);
    auto heldB = read(b);
    heldA.reset();           // kept: b is still in use
    auto heldC = read(c);    // a's memory, larger than c needs
    rt::FileBytes::trimKept();  // a frame: c's memory is cut to its size
    EXPECT_TRUE(heldC->view() == c.second);
    heldB.reset();
    auto heldD = read(d);    // larger than anything kept: grown
    auto heldE = read(e);    // small: its own
    heldC.reset();
    // f needs over 1 MiB, more than the 600 KiB that c has just let go.
    auto heldF = read(f);
    // Trimming while three files are held must not move or cut the bytes that their views show.
    rt::FileBytes::trimKept();
    EXPECT_TRUE(heldD->view() == d.second);
    EXPECT_TRUE(heldE->view() == e.second);
    EXPECT_TRUE(heldF->view() == f.second);
    heldD.reset();
    heldE.reset();
    heldF.reset();  // the last in use: nothing is kept
    rt::FileBytes::trimKept();
    // Reading has to work again after everything was released; the helper compares the contents.
    auto again = read(a);
}

TEST_F(StoreTest, FailedWriteKeepsTheEarlierFile) {
    auto so = rt::SharedObject::getLocal("progress");
    so->data()->set("level", 1);
    ASSERT_EQ(so->flush(), "flushed");
    // The temporary cannot be written in full: the file size limit stops it part way.
    so->data()->set("level", 2);
    std::string status;
    {
        // {"level":2} is 11 bytes, so the write stops after 4. The limit holds for the whole
        // process, hence a scope around the flush alone.
        Limit fileSize(RLIMIT_FSIZE, 4);
        status = so->flush();
    }
    // rfind from position 0 asks whether the status starts with "error".
    EXPECT_EQ(status.rfind("error", 0), 0u) << status;
    EXPECT_EQ(readRaw(so->path()), R"({"level":1})");
}

TEST_F(StoreTest, AStoreWhoseFileCannotBeReadNeverWritesOverIt) {
    const std::string saved = R"({"level":7,"hints":3})";
    writeRaw(storage() / "slot.json", saved);
    std::shared_ptr<rt::SharedObject> so;
    {
        // Every descriptor taken: the file exists but opening it fails.
        int lowest = ::dup(0);
        ::close(lowest);
        // dup returned the lowest free descriptor. With the limit at that number, say 7, only 0 to
        // 6 are allowed and all are in use, so the next open fails.
        Limit files(RLIMIT_NOFILE, static_cast<rlim_t>(lowest));
        // The file is read inside this call, so the limit has to be in force here; it is lifted
        // before the flush.
        so = rt::SharedObject::getLocal("slot");
    }
    EXPECT_TRUE(so->data()->get("level").isUndefined());
    so->data()->set("level", 1);
    // Writing would be possible again by now, but the store never saw the saved values and must go
    // on refusing, or level 7 would be lost.
    std::string status = so->flush();
    EXPECT_EQ(status.rfind("error", 0), 0u) << status;
    EXPECT_NE(logged_.find("slot"), std::string::npos);
    // Letting go of the last handle normally writes unflushed changes, so this second way to the
    // file is tried as well.
    so.reset();  // nor does the store going away
    EXPECT_EQ(readRaw(storage() / "slot.json"), saved);
}

TEST_F(StoreTest, CorruptStoreIsSetAsideAndReadEmpty) {
    // The order of this list sets the names checked at the end: the first file becomes corrupt-1,
    // the second corrupt-2.
    const auto broken = fixtureFiles("broken-stores");
    ASSERT_GE(broken.size(), 3u);
    for (const auto& file : broken) {
        SCOPED_TRACE(file.filename().string());
        writeRaw(storage() / ".kmrtrans.json", fixtureBytes(file));
        logged_.clear();
        // The handle of the round before is gone by now, so every round reads the newly planted
        // file and not a live instance.
        auto so = rt::SharedObject::getLocal(".kmrtrans");
        EXPECT_TRUE(so->data()->dynamicNames().empty());
        EXPECT_NE(logged_.find("corrupt"), std::string::npos);
        EXPECT_FALSE(fs::exists(storage() / ".kmrtrans.json"));
        // Drops the values and the file, so nothing of this round is there when the next one
        // plants its own.
        so->clear();
    }
    // Each broken file is kept under its own name, as it was; none is overwritten.
    for (size_t i = 0; i < broken.size(); ++i)
        EXPECT_EQ(readRaw(storage() / (".kmrtrans.json.corrupt-" + std::to_string(i + 1))), fixtureBytes(broken[i]))
            << broken[i].filename();
}

TEST_F(StoreTest, ACorruptStoreIsNeverQuotedInTheLog) {
    writeRaw(storage() / "keys.json", fixtureBytes(fs::path(TEST_FIXTURES_DIR) / "broken-stores" / "secret-then-garbage.json"));
    logged_.clear();
    auto so = rt::SharedObject::getLocal("keys");
    EXPECT_NE(logged_.find("corrupt"), std::string::npos);
    // The log may say that the store is corrupt, but a parse error that showed the offending text
    // would reveal what was saved.
    EXPECT_EQ(logged_.find("s3cr3t"), std::string::npos) << logged_;
}

TEST_F(StoreTest, WhatIsNotAPlainSmallFileIsReportedAndNeverWrittenOver) {
    fs::create_directories(storage() / "folder.json");
    writeRaw(storage() / "folder.json" / "inside", "kept");
    // One byte over the limit, and valid JSON made of braces and spaces, so only its size can be
    // the reason for refusing it.
    std::string huge(rt::SharedObject::kMaxStoreBytes + 1, ' ');
    huge.front() = '{';
    huge.back() = '}';
    writeRaw(storage() / "huge.json", huge);
    struct Case {
        const char* name;
        const char* said;
    } cases[] = {{"folder", "is a folder"}, {"huge", "over the limit"}};
    for (const auto& c : cases) {
        logged_.clear();
        auto so = rt::SharedObject::getLocal(c.name);
        EXPECT_NE(logged_.find(c.said), std::string::npos) << c.name << ": " << logged_;
        so->data()->set("k", "v");
        // Neither store was read, so neither may be written, whatever was set in memory.
        EXPECT_NE(so->flush(), "flushed") << c.name;
    }
    EXPECT_EQ(readRaw(storage() / "folder.json" / "inside"), "kept");
    EXPECT_EQ(fs::file_size(storage() / "huge.json"), huge.size());
    // Nor does a store grow past the limit.
    auto grown = rt::SharedObject::getLocal("grown");
    // The value alone is as long as the limit, and {"blob":""} adds 11 bytes around it. The flush
    // has to notice before it creates a file.
    grown->data()->set("blob", std::string(rt::SharedObject::kMaxStoreBytes, 'x'));
    EXPECT_NE(grown->flush(), "flushed");
    EXPECT_FALSE(fs::exists(storage() / "grown.json"));
}

TEST_F(StoreTest, ACorruptStoreThatCannotBeSetAsideSaysSoAndIsKept) {
    fs::path locked = dir_ / "locked";
    fs::create_directories(locked);
    writeRaw(locked / "stuck.json", "not json");
    // Reading and entering stay allowed while creating and renaming do not, so the store can be
    // read but not set aside.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // True when the probe could not be created, which means that the permissions really hold for
    // this user.
    bool bites = !std::ofstream(locked / "probe");  // root writes through permissions
    if (!bites) {
        // Opened again before leaving, so that the temporary folder can be removed.
        fs::permissions(locked, fs::perms::owner_all);
        GTEST_SKIP() << "a read-only folder does not stop this user";
    }
    logged_.clear();
    {
        auto so = rt::SharedObject::getLocal("stuck", locked.string());
        EXPECT_NE(logged_.find("could not be set aside"), std::string::npos) << logged_;
        // The message of a successful move must not appear as well, as it would send the user to a
        // file that does not exist.
        EXPECT_EQ(logged_.find("set aside as"), std::string::npos) << logged_;
        so->data()->set("k", "v");
        EXPECT_NE(so->flush(), "flushed");
    }
    // The store went away while the folder was still locked, so its last write was put to the test
    // too. Opening the folder allows the check and the cleanup.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(readRaw(locked / "stuck.json"), "not json");
}

// This store's file is a.json.tmp-b.json, which begins just like a temporary of store "a". What
// follows the dash, "b.json", even has six characters like "Xy12Ab", so neither prefix nor length
// can tell them apart.
TEST_F(StoreTest, CleaningTemporariesNeverTouchesAnotherStore) {
    auto other = rt::SharedObject::getLocal("a.json.tmp-b");
    other->data()->set("k", "kept");
    ASSERT_EQ(other->flush(), "flushed");
    // Released so that the last line reads the file again rather than finding the values in
    // memory.
    other.reset();
    writeRaw(storage() / "a.json.tmp-Xy12Ab", "left by an interrupted write");
    auto a = rt::SharedObject::getLocal("a");
    EXPECT_TRUE(fs::exists(storage() / "a.json.tmp-b.json"));
    EXPECT_FALSE(fs::exists(storage() / "a.json.tmp-Xy12Ab"));
    EXPECT_EQ(rt::SharedObject::getLocal("a.json.tmp-b")->data()->get("k").toString(), "kept");
}

// The only handle is a temporary, so the store goes away at the end of the statement, and that has
// to write the file without a flush.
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
    // Puts a file on disk first, so that clear has something to delete.
    so->flush();
    so->clear();
    EXPECT_TRUE(so->data()->dynamicNames().empty());
    EXPECT_FALSE(fs::exists(so->path()));
}

TEST_F(StoreTest, NamesThatWouldLeaveTheFolderAreRefused) {
    // Any ".." is refused, even inside "x..y" where it would lead nowhere, and so is a backslash,
    // which is no separator on this system. An empty name is refused too. The caller gets an
    // exception, not a null store.
    for (const char* name : {"..", "../outside", "a/b", "a\\b", "", "x..y", "/etc/passwd"})
        EXPECT_THROW(rt::SharedObject::getLocal(name), rt::Error) << name;
}

TEST_F(StoreTest, FileStoreConfinesPaths) {
    // The prefix stands for the storage folder, so this is the same file as the plain
    // daily/level3.xml read below. The missing daily folder is made on the way.
    EXPECT_TRUE(rt::FileStore::write("app-storage:/daily/level3.xml", "<level/>"));
    std::string bytes;
    EXPECT_TRUE(rt::FileStore::read("daily/level3.xml", bytes));
    EXPECT_EQ(bytes, "<level/>");
    EXPECT_TRUE(rt::FileStore::exists("app-storage:/daily/level3.xml"));
    EXPECT_EQ(rt::FileStore::list("daily"), (std::vector<std::string>{"level3.xml"}));

    // A link inside the storage folder that leads out of it. The path link/settings.xml looks
    // harmless as text, so the check has to follow links and not only look for "..".
    fs::create_symlink(dir_ / "app", storage() / "link");
    writeRaw(dir_ / "app" / "settings.xml", "<s/>");
    writeRaw(dir_ / "secret", "key");
    // Some of these are absolute or climb out, one of them through a folder that exists. The last
    // names the storage folder itself, which is no file.
    for (const char* bad : {"../secret", "app-storage:/../secret", "/etc/passwd", "daily/../../secret",
                            "link/settings.xml", "app-storage:/"}) {
        // An empty path is how resolve refuses; read and write must then fail as well.
        EXPECT_EQ(rt::FileStore::resolve(bad), "") << bad;
        EXPECT_FALSE(rt::FileStore::read(bad, bytes)) << bad;
        EXPECT_FALSE(rt::FileStore::write(bad, "x")) << bad;
    }
    EXPECT_EQ(readRaw(dir_ / "secret"), "key");

    EXPECT_TRUE(rt::FileStore::readApp("app:/settings.xml", bytes));
    EXPECT_EQ(bytes, "<s/>");
    // The application folder is confined in the same way: the file exists one level up and still
    // cannot be read.
    EXPECT_FALSE(rt::FileStore::readApp("../secret", bytes));
    EXPECT_TRUE(rt::FileStore::remove("daily/level3.xml"));
    EXPECT_FALSE(rt::FileStore::exists("daily/level3.xml"));
}

}  // namespace
