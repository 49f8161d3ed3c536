// The daily-level update against a local stand-in for the game-data service: what is fetched and
// stored, what is refused, and that the controller hears the end exactly once whatever happens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "ServicePeer.h"
#include "TempDir.h"
#include "TestRuntime.h"
#include "ZKGameWrapper.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/input/MouseEvent.h"
#include "rt/net/URLLoader.h"
#include "ui/DailyLevelUpdaterUI.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DailyLevelUpdater.h"
#include "zkgamewrapper/FileStorage.h"

using namespace brindlecove::zkgamewrapper;
namespace fs = std::filesystem;
using Fault = testsupport::ServicePeer::Fault;

namespace {

// The peer uses this path as the key of the list's reply, and fileRequests() counts a request with
// another path as a file download.
constexpr const char* kList = "/daily_level/lgr/";

// progressOf() is called directly, without a runtime or an updater. Loaded 50 of an announced 200
// gives 0.25 although the list says 1000, and 50 of a listed 200 gives the same when no total is
// announced. With neither figure the previous value, 0.1, is returned, so nothing is divided by
// zero.
TEST(DailyLevelProgress, FollowsTheAnnouncedTotalElseTheListedSize) {
    struct Case {
        double loaded, total;
        int size;
        double previous, expected;
    } cases[] = {
        {50, 200, 1000, 0, 0.25},   // the server's total wins over the list
        {50, 0, 200, 0, 0.25},      // no total announced: the list's size
        {50, 0, 0, 0.1, 0.1},       // neither: unchanged
        {200, 200, 0, 0.5, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(DailyLevelFileLoader::progressOf(c.loaded, c.total, c.size, c.previous), c.expected);
}

// Each test runs a real updater over HTTP against peer_, with a storage folder of its own that the
// tests also read and write directly, past the code under test.
class DailyLevelTest : public ::testing::Test {
protected:
    // The order counts: class state is cleared before the settings are loaded, the log sink is in
    // place before the runtime starts, and the storage folder exists before the runtime is given
    // its path. The dataHost text points the updater at the local peer.
    void SetUp() override {
        ZKGameWrapper::resetClassState();
        dir_ = folder_.path();
        fs::create_directories(dir_ / "store");
        sink_ = rt::addLogSink([this](rt::LogLevel, std::string_view, std::string_view message) {
            log_.emplace_back(message);
        });
        ALSettings::loadXML("<application><id>com.brindlecove.larkspurquest</id><description>"
                            "<text xml:lang=\"dataHost\">" + peer_.base() + "</text></description></application>");
        runtime_ = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{
            .storageDir = (dir_ / "store").string(), .applicationDir = APP_DIR});
        stage_ = rt::Stage::create(600, 1024);
        runtime_->setStage(stage_);
    }
    // Held replies are let go first. The updater then goes before the stage and runtime it was
    // created on. The log sink captures this fixture, so it must be removed before the fixture
    // dies, but only after the runtime, so that lines written while shutting down still have
    // somewhere to go.
    void TearDown() override {
        peer_.release();
        updater_.reset();
        stage_.reset();
        runtime_.reset();
        rt::removeLogSink(sink_);
        ZKGameWrapper::resetClassState();
    }
    // One update from start to end (or until `until` holds); the callbacks heard so far.
    int update(const std::function<bool()>& until = {}) {
        // The counter starts again at zero for each run, so the returned number belongs to this
        // update alone, even when a test calls update() several times.
        calls_ = 0;
        updater_ = DailyLevelUpdater::create(stage_, "lgr", [this] { ++calls_; });
        // updater_ is already assigned when the condition is first asked, so `until` may look at
        // its loaders and panel. The updater is kept after the run for the same reason: tests
        // inspect it once update() has returned.
        testsupport::ServicePeer::pumpUntil(*runtime_, [&] { return until ? until() : updater_->ended(); });
        // Late notices, if any, arrive now and must change nothing.
        for (int i = 0; i < 5; ++i) runtime_->advance(20);
        return calls_;
    }
    // The peer keeps its requests for the whole test, so this list grows over several updates.
    // Tests that run more than one compare it with an earlier size.
    std::vector<testsupport::ServicePeer::Request> fileRequests() const {
        std::vector<testsupport::ServicePeer::Request> files;
        for (const auto& r : peer_.requests())
            if (r.path != kList) files.push_back(r);
        return files;
    }
    // A missing file gives nullopt and an existing empty file gives an empty string. The
    // difference matters for the marker of a file listed without a version. Binary mode keeps the
    // bytes as they were written.
    std::optional<std::string> stored(const std::string& name) const {
        std::ifstream in(dir_ / "store" / name, std::ios::binary);
        if (!in) return std::nullopt;
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Searches the lines gathered since the test began or since log_ was last cleared, not only
    // those of the latest update.
    bool logged(const std::string& part) const {
        for (const auto& line : log_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // The texts go into the attributes unescaped, so a name or version must not contain quotes,
    // ampersands or angle brackets.
    static std::string entry(const std::string& name, const std::string& md5, size_t size) {
        return "<file name=\"" + name + "\" md5=\"" + md5 + "\" size=\"" + std::to_string(size) + "\"/>";
    }

    // Members are destroyed in reverse order, so the peer and the temporary folder outlast the
    // runtime and the updater that use them, even without TearDown().
    testsupport::ServicePeer peer_;
    TempDir folder_;
    fs::path dir_;
    int sink_ = 0;
    std::vector<std::string> log_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
    rt::StagePtr stage_;
    std::shared_ptr<DailyLevelUpdater> updater_;
    int calls_ = 0;
};

TEST_F(DailyLevelTest, NothingToDoEndsAtOnceWithoutADownload) {
    // Only the marker is written, not the scene file itself. A marker equal to the list's md5 is
    // enough for the entry to count as up to date.
    std::ofstream(dir_ / "store" / "lgr_scene.xml.md5") << "v1";
    // The second list shows that only `file` elements directly under the root are taken: another
    // element name and a nested `file` are both passed over.
    const char* lists[] = {"<files/>", "<files><other name=\"x\"/><group><file name=\"deep\" md5=\"1\"/></group></files>",
                           "<files><file name=\"lgr_scene.xml\" md5=\"v1\" size=\"3\"/></files>"};
    for (const char* list : lists) {
        SCOPED_TRACE(list);
        peer_.reply(kList, list);
        // The peer's count runs on through the three lists, so each pass measures from its own
        // starting point.
        size_t before = peer_.count();
        EXPECT_EQ(update(), 1);
        EXPECT_EQ(peer_.count(), before + 1) << "the list only";
        EXPECT_FALSE(updater_->panel());
        EXPECT_EQ(stage_->numChildren(), 0) << "the panel has gone";
        EXPECT_TRUE(logged("[DailyUpdater] No updates"));
    }
}

TEST_F(DailyLevelTest, ChangedFilesAreFetchedWithARandomQueryAndMarkedWithTheListsVersion) {
    // The bodies' real lengths go into the list below, because a download whose length differs
    // from a listed non-zero size is not stored.
    std::string scene(300, 's'), picker(120, 'p');
    // Here the marker differs outright, \"old\" against \"abc\". The next one differs only by its
    // line end, which shows that the marker is compared without trimming.
    std::ofstream(dir_ / "store" / "combopicker.mod.md5") << "old";
    std::ofstream(dir_ / "store" / "lgr_scene.xml.md5") << "v2\n";  // a trailing line end is a change
    peer_.reply(kList, "<files>" + entry("lgr_scene.xml", "v2", scene.size()) +
                           entry("combopicker.mod", "abc", picker.size()) + "<file name=\"lgr_news.txt\"/></files>");
    peer_.reply("/daily_level/lgr/lgr_scene.xml", scene);
    peer_.reply("/daily_level/lgr/combopicker.mod", picker);
    peer_.reply("/daily_level/lgr/lgr_news.txt", "news");
    EXPECT_EQ(update(), 1);
    EXPECT_EQ(stored("lgr_scene.xml"), scene);
    EXPECT_EQ(stored("lgr_scene.xml.md5"), "v2") << "exactly the list's text";
    EXPECT_EQ(stored("combopicker.mod"), picker);
    EXPECT_EQ(stored("combopicker.mod.md5"), "abc");
    EXPECT_EQ(stored("lgr_news.txt.md5"), "") << "no version: an empty marker";
    // Once stored, the downloaded copy is the one that FileStorage finds under this name.
    EXPECT_EQ(FileStorage::getFilePath("combopicker.mod"), "app-storage:/combopicker.mod");
    ASSERT_EQ(peer_.requests().front().path, kList);
    EXPECT_TRUE(peer_.requests().front().params.empty()) << "the list carries no query";
    auto files = fileRequests();
    ASSERT_EQ(files.size(), 3u);
    // The number itself cannot be predicted, so only the presence of exactly one parameter is
    // checked.
    for (const auto& r : files) EXPECT_EQ(r.params.size(), 1u) << r.path << ": one random number as the query";

    // The next start: only the file without a version comes again.
    EXPECT_EQ(update(), 1);
    // The list covers both runs: three files from the first and one from the second. The other two
    // now have markers equal to the list's versions and are skipped.
    files = fileRequests();
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files.back().path, "/daily_level/lgr/lgr_news.txt");
}

// Each case updates twice. The first run shows whether the file and its marker were stored, and
// the second shows that the marker decides whether the file is requested again.
TEST_F(DailyLevelTest, AFailedOrShortDownloadStoresNothingAndIsFetchedAgainNextTime) {
    struct Case {
        const char* what;
        // One body is written as two adjacent literals, because the E would otherwise be read as
        // another hex digit of the \\x7f escape.
        std::string body;
        // The size announced in the list, set apart from the body's real length: \"data\" has 4
        // bytes, so 100 and 2 are mismatches, while 0 switches the check off.
        size_t listedSize;
        Fault fault;
        bool kept;
    } cases[] = {
        {"refused by the server", "data", 4, Fault::HttpError, false},
        {"shorter than listed", "data", 100, Fault::None, false},
        {"longer than listed", "data", 2, Fault::None, false},
        {"cut off", std::string(200, 'x'), 200, Fault::CutOff, false},
        {"a code module's bytes", "\x7f" "ELF rest", 8, Fault::None, false},
        {"size 0: any length", "data", 0, Fault::None, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second update of a case has no fault queued, so a file refused at first may be
        // stored by then. Both file and marker must go, or the next case would start with them in
        // place.
        fs::remove(dir_ / "store" / "lgr_level.xml");
        fs::remove(dir_ / "store" / "lgr_level.xml.md5");
        peer_.reply(kList, "<files>" + entry("lgr_level.xml", "v1", c.listedSize) + "</files>");
        peer_.reply("/daily_level/lgr/lgr_level.xml", c.body);
        // Faults are used up in the order of the requests. The first entry lets the list through,
        // so that the second one meets the file.
        peer_.next(Fault::None);
        peer_.next(c.fault);
        EXPECT_EQ(update(), 1);
        EXPECT_EQ(stored("lgr_level.xml").has_value(), c.kept);
        EXPECT_EQ(stored("lgr_level.xml.md5").has_value(), c.kept);
        size_t before = fileRequests().size();
        EXPECT_EQ(update(), 1);
        // A kept file has a matching marker and causes no further request. One that was not kept
        // causes exactly one more.
        EXPECT_EQ(fileRequests().size(), before + (c.kept ? 0 : 1));
    }
}

TEST_F(DailyLevelTest, OneFailingFileLeavesTheOtherStored) {
    peer_.reply(kList, "<files>" + entry("lgr_a.xml", "1", 1) + entry("lgr_b.xml", "1", 1) + "</files>");
    peer_.reply("/daily_level/lgr/lgr_a.xml", "a");
    peer_.reply("/daily_level/lgr/lgr_b.xml", "b");
    peer_.next(Fault::None);
    peer_.next(Fault::HttpError);  // whichever file asks first
    EXPECT_EQ(update(), 1);
    // Either file may be the one that fails, so the two bools are added up: exactly one file must
    // be there.
    EXPECT_EQ(stored("lgr_a.xml").has_value() + stored("lgr_b.xml").has_value(), 1);
}

TEST_F(DailyLevelTest, AFailedFileCountsAsDoneInTheBar) {
    peer_.reply(kList, "<files>" + entry("lgr_a.xml", "1", 1) + entry("lgr_b.xml", "1", 1) + "</files>");
    peer_.reply("/daily_level/lgr/lgr_b.xml", "b");
    // The faults are tied to paths here, not to the order of arrival, because the checks below
    // depend on which file fails and which is held.
    peer_.next("/daily_level/lgr/lgr_a.xml", Fault::HttpError);
    peer_.next("/daily_level/lgr/lgr_b.xml", Fault::Hold);
    // The loaders stand in list order, so index 0 is lgr_a.xml. The size is tested first because
    // there are no loaders to index until the list has been read.
    update([&] {
        const auto& loaders = updater_->loaders();
        return loaders.size() == 2 && !loaders[0]->downloading();
    });
    ASSERT_EQ(calls_, 0) << "the held file is still coming";
    // A loader that has stopped downloading is not necessarily complete: downloading() tells
    // whether it is still busy, complete() whether it succeeded.
    EXPECT_FALSE(updater_->loaders()[0]->complete());
    // Two files share the bar equally: (1 + 0) / 2 = 0.5. If a failed file counted as nothing, the
    // bar could never fill.
    EXPECT_DOUBLE_EQ(updater_->panel()->progress(), 0.5) << "the failed file is a full share, the held one none";
    peer_.release();
    // The bar is read on frames: the clock moves while the last file comes.
    for (int i = 0; i < 200 && !updater_->ended(); ++i) {
        rt::URLLoader::waitForNetwork(10);
        runtime_->advance(20);
    }
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(stored("lgr_b.xml"), "b");
    EXPECT_FALSE(stored("lgr_a.xml"));
    EXPECT_TRUE(logged("[DailyUpdater] Load complete"));
}

TEST_F(DailyLevelTest, NamesLeavingTheStorageFolderNamingCodeOrSavedDataAreRefusedAtTheList) {
    // The saved state exists beforehand, so the check further down would notice if the update
    // replaced it.
    std::ofstream(dir_ / "store" / "saveStatelarkspurquest.json") << "{\"level\":7}";
    // The names fall into three groups: paths that leave the folder or name no file in it, code
    // modules, and the application's own files. The ending .mod alone is not the reason for a
    // refusal, since combopicker.mod is fetched in an earlier test.
    const char* refused[] = {"../escape.xml", "/etc/passwd", "lgr/../../up.xml", "..", "",
                             "game.mod", "bubblepop.mod", "./game.mod",
                             "saveStatelarkspurquest.json", "sel_name.json", ".instance-lock"};
    std::string list = "<files>";
    for (const char* name : refused) list += entry(name, "1", 1);
    // One acceptable entry comes last, which shows that a refused name drops only its own entry
    // and not the rest of the list.
    peer_.reply(kList, list + entry("lgr_ok.xml", "1", 2) + "</files>");
    peer_.reply("/daily_level/lgr/lgr_ok.xml", "ok");
    EXPECT_EQ(update(), 1);
    auto files = fileRequests();
    ASSERT_EQ(files.size(), 1u) << "only the data file is fetched";
    EXPECT_EQ(files[0].path, "/daily_level/lgr/lgr_ok.xml");
    EXPECT_EQ(stored("lgr_ok.xml"), "ok");
    // The storage folder is dir_/store, so \"../escape.xml\" would have landed exactly here.
    EXPECT_FALSE(fs::exists(dir_ / "escape.xml"));
    EXPECT_TRUE(logged("refused: \"../escape.xml\" would leave the storage folder"));
    EXPECT_TRUE(logged("refused: \"game.mod\" names a code module"));
    EXPECT_TRUE(logged("refused: \"bubblepop.mod\" names a code module"));
    EXPECT_TRUE(logged("refused: \"saveStatelarkspurquest.json\" is the application's own saved data"));
    EXPECT_EQ(stored("saveStatelarkspurquest.json"), "{\"level\":7}") << "the player's progress stays";
    EXPECT_FALSE(stored("sel_name.json"));
    // The same rule is asked directly for each name. refusal() returns the reason as text, and an
    // empty text would mean that the name is allowed.
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(DailyLevelUpdater::refusal(name).empty());
    }
}

TEST_F(DailyLevelTest, AListThatCannotBeReadEndsTheUpdateOnce) {
    struct Case {
        std::string what;
        std::string list;
        Fault fault;
    };
    // The server error carries a readable, empty list. Only the failed status separates it from
    // the case that ends with \"No updates\".
    std::vector<Case> cases = {
        {"not XML", "{\"files\": []}", Fault::None},
        {"broken XML", "<files><file name=\"a\"", Fault::None},
        {"a server error", "<files/>", Fault::HttpError},
    };
    for (const auto& file : fixtureFiles("broken-xml"))
        cases.push_back({file.filename().string(), fixtureBytes(file), Fault::None});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the error line of an earlier case would satisfy the check for a later one.
        log_.clear();
        peer_.reply(kList, c.list);
        peer_.next(c.fault);
        EXPECT_EQ(update(), 1);
        EXPECT_TRUE(logged("[DailyUpdater] XML Load error"));
        EXPECT_FALSE(updater_->panel());
    }
}

TEST_F(DailyLevelTest, SkippingMidWayWritesNothingAndCallsBackOnce) {
    peer_.reply(kList, "<files>" + entry("lgr_a.xml", "1", 1) + "</files>");
    peer_.reply("/daily_level/lgr/lgr_a.xml", "a");
    // The first fault entry is for the list and the second holds back the only file, so the update
    // stands still while the skip button is pressed.
    peer_.next(Fault::None);
    peer_.next(Fault::Hold);
    // Waits until the peer has seen the file request, so the skip meets a download that is really
    // under way.
    update([&] { return fileRequests().size() == 1; });
    ASSERT_EQ(calls_, 0);
    ASSERT_TRUE(updater_->panel());
    EXPECT_TRUE(updater_->panel()->onStage());
    EXPECT_DOUBLE_EQ(updater_->panel()->progress(), 0);
    rt::MouseEvent click(rt::MouseEvent::CLICK);
    updater_->panel()->skipButton()->dispatchEvent(click);
    // No time passes between the click and this check: the callback runs inside dispatchEvent(),
    // and the panel has left the stage by then.
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(stage_->numChildren(), 0);
    // The held reply is let through only after the skip. The loop then gives it time to arrive,
    // and it must neither write the file nor call back a second time.
    peer_.release();
    for (int i = 0; i < 20; ++i) {
        rt::URLLoader::waitForNetwork(10);
        runtime_->advance(20);
    }
    EXPECT_EQ(calls_, 1);
    EXPECT_FALSE(stored("lgr_a.xml"));
}

TEST_F(DailyLevelTest, AFileFinishedBeforeTheSkipStaysWrittenTheOneUnderWayDoesNot) {
    // The held file is listed first, so loaders()[1] is the one that finishes. Both bodies are 4
    // bytes long, as listed, so size plays no part in the outcome.
    peer_.reply(kList, "<files>" + entry("lgr_held.xml", "1", 4) + entry("lgr_done.xml", "2", 4) + "</files>");
    peer_.reply("/daily_level/lgr/lgr_held.xml", "held");
    peer_.reply("/daily_level/lgr/lgr_done.xml", "done");
    peer_.next("/daily_level/lgr/lgr_held.xml", Fault::Hold);
    update([&] {
        const auto& loaders = updater_->loaders();
        return loaders.size() == 2 && loaders[1]->complete();
    });
    ASSERT_EQ(calls_, 0);
    ASSERT_TRUE(updater_->panel());
    rt::MouseEvent click(rt::MouseEvent::CLICK);
    updater_->panel()->skipButton()->dispatchEvent(click);
    EXPECT_EQ(calls_, 1);
    peer_.release();
    for (int i = 0; i < 20; ++i) {
        rt::URLLoader::waitForNetwork(10);
        runtime_->advance(20);
    }
    EXPECT_EQ(calls_, 1);
    // A file and its marker are written when that file completes, not when the whole update ends,
    // so a skip does not lose them.
    EXPECT_EQ(stored("lgr_done.xml"), "done");
    EXPECT_EQ(stored("lgr_done.xml.md5"), "2");
    EXPECT_FALSE(stored("lgr_held.xml"));
    EXPECT_FALSE(stored("lgr_held.xml.md5"));
    // The next start fetches only what the skip left out.
    size_t before = fileRequests().size();
    // The hold applied to one request only, so this run receives the file. The finished file's
    // marker matches the list and saves it a second download.
    EXPECT_EQ(update(), 1);
    auto files = fileRequests();
    ASSERT_EQ(files.size(), before + 1);
    EXPECT_EQ(files.back().path, "/daily_level/lgr/lgr_held.xml");
    EXPECT_EQ(stored("lgr_held.xml"), "held");
}

TEST_F(DailyLevelTest, WithoutAGameDataServiceTheUpdateEndsAtOnce) {
    // Replaces the settings from SetUp() with ones that have no dataHost text. The update still
    // calls back once, and not even the list is requested.
    ALSettings::loadXML("<application><id>com.brindlecove.larkspurquest</id></application>");
    EXPECT_EQ(update(), 1);
    EXPECT_EQ(peer_.count(), 0u);
}

TEST_F(DailyLevelTest, AThrowingCallbackIsCaught) {
    peer_.reply(kList, "<files/>");
    // The updater is created here directly because update() always passes its own counting
    // callback.
    updater_ = DailyLevelUpdater::create(stage_, "lgr", [] { throw std::runtime_error("controller failed"); });
    // ended() must become true although the callback threw. The exception stays inside the updater
    // and shows up only as a log line.
    EXPECT_TRUE(testsupport::ServicePeer::pumpUntil(*runtime_, [&] { return updater_->ended(); }));
    EXPECT_TRUE(logged("the completion callback failed: controller failed"));
}

}  // namespace
