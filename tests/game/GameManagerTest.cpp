/*
 * Drives the level flow as the game does, through action texts given to ActionManager, and checks
 * the outcome in three places: the id of the menu on screen, the variables in GameState, and the
 * scene packs the flow lists as loaded. LevelFlow puts menus, variables and a level order in place
 * before it creates and begins a GameManager, and records handler calls in a log. LevelAhead
 * builds on it with pack files of its own and a loop that does not wait for the workers, so its
 * tests can look at a level between the tap and the arrival of its pictures. A pack arrives after
 * the action that asked for it returns, so most tests send an action, check that the old menu
 * still stands, then run the loop until the new one shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "RealPacksFixture.h"
#include "WorkerGate.h"
#include "core/AssetLibrary.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "menu/HiddenObjectSceneSelectorItem.h"
#include "menu/MenuItem.h"
#include "menu/MenuItemBase.h"
#include "menu/MenuScreen.h"
#include "menu/SceneThumb.h"
#include "rt/core/Workers.h"
#include "menu/MenuScreenManager.h"
#include "rt/display/Stage.h"
#include "rt/net/URLLoader.h"

namespace {

using wrenfold::core::ActionManager;
using wrenfold::core::AssetLibrary;
using wrenfold::core::GameData;
using wrenfold::core::GameManager;
using wrenfold::core::GameState;

// The level flow over the game's real scene packs, with a small level order and menus of its own.
class LevelFlow : public gametest::RealPacksFixture {
protected:
    // The base goes first because runtime_ is used below. Menus, variables and levels are all set
    // before the flow is created, and begin() comes last, so every test starts with the "root"
    // menu showing.
    void SetUp() override {
        RealPacksFixture::SetUp();
        wrenfold::core::DataXML::setText(R"(<brcGame><config><gameName name="larkspurquest"/></config>
            <menu id="root"/><menu id="won"/><menu id="lose"/>
            <menu id="interface_story"/><menu id="interface_picture"/><menu id="interface_shape"/>
            <menu id="levelSelect"><item type="hoSceneSelector" name="levels" width="480" height="680" hCount="4" vCount="5"/></menu>
            </brcGame>)");
        GameState::init();
        GameState::set("gameName", "larkspurquest");
        // Three levels share two scenes: levels 0 and 2 both name scene 0. That lets a test reach
        // a level whose pack is already in. Level 0 alone has an entry action, so "enter0" in the
        // log can come from nowhere else.
        GameData::replaceXML(rt::XmlDocument::parse(R"(<scenes>
            <scene name="0"/><scene name="1"/>
            <levelOrder>
              <level id="0" name="0" onEnterAction="record,enter0"/>
              <level id="1" name="1"/>
              <level id="2" name="0"/>
            </levelOrder></scenes>)"));
        stage = rt::Stage::create(600, 1024);
        runtime_->setStage(stage);
        // Joins its arguments with commas and logs them as one line: the action "record,enter0"
        // leaves "enter0" in the log, without the action's own name.
        ActionManager::registerAction("record", ActionManager::makeHandler(
                                                    [this](const wrenfold::core::ActionArgs& a) {
                                                        std::string line;
                                                        for (const auto& f : a)
                                                            line += (line.empty() ? "" : ",") + f;
                                                        log.push_back(line);
                                                    },
                                                    0, {}, true));
        // These handlers log just their own name, into the same log as "record", so a test can
        // check the order of both kinds together. Each lambda copies n, since the loop's string is
        // gone when the action runs.
        for (const char* name : {"gameLevelEndGame", "gameLevelPauseGame", "pauseSingleSound"}) {
            std::string n = name;
            ActionManager::registerAction(
                n, ActionManager::makeHandler(
                       [this, n](const wrenfold::core::ActionArgs&) { log.push_back(n); }));
        }
        flow = GameManager::create();
        stage->addChild(flow);
        flow->begin();
    }
    // The test's references to the flow and the stage go first and the runtime lets go of the
    // stage next, all while runtime_ still exists. The base ends last because it may take the
    // runtime down.
    void TearDown() override {
        flow.reset();
        stage.reset();
        runtime_->setStage(nullptr);
        RealPacksFixture::TearDown();
    }
    // Gives the id of the current menu, or an empty text when there is none. It goes through flow,
    // so it must not be called once a test has reset that pointer.
    std::string shown() const {
        auto screen = flow->menuManager()->currentMenu();
        return screen ? screen->renderData().attr("id") : "";
    }

    std::shared_ptr<rt::Stage> stage;
    std::shared_ptr<GameManager> flow;
    // Filled by the handlers from SetUp in the order they run. Tests compare it whole, so an extra
    // or misplaced call fails them too.
    std::vector<std::string> log;
};

// The hints go from 3 to 6, so a new game overwrites what was left rather than keeping it. The
// total is 3 because it counts the levels in the order, not the two scenes they use.
TEST_F(LevelFlow, BeginShowsRootAndNewGameChangesNoScreen) {
    EXPECT_EQ(shown(), "root");
    GameState::set("hintsLeft", 3);
    GameState::set("currentMode", "interface_shape");
    ActionManager::doAction("newGame");
    EXPECT_EQ(shown(), "root");
    EXPECT_EQ(GameState::getNumber("hintsLeft"), 6);
    EXPECT_EQ(GameState::getNumber("timeLeft"), 180);
    EXPECT_EQ(GameState::getText("previousMode"), "interface_shape");
    EXPECT_EQ(GameState::getNumber("totalScenes"), 3);
    EXPECT_EQ(GameState::getText("gameInProgress"), "true");
}

// The entry action runs inside the setScene call, while the menu changes only after the pack is
// in. That is why "enter0" is logged while "root" still shows.
TEST_F(LevelFlow, SetSceneLoadsTheScenePackOnceThenShowsThePlayScreen) {
    GameState::set("currentMode", "interface_picture");
    ActionManager::doAction("newGame;setScene,0");
    EXPECT_EQ(log, std::vector<std::string>{"enter0"}) << "the level's entry action";
    EXPECT_EQ(shown(), "root") << "the pack arrives later";
    EXPECT_EQ(GameState::getText("loadingNextLevel"), "true");
    runUntil([&] { return shown() == "interface_picture"; });
    ASSERT_EQ(shown(), "interface_picture");
    EXPECT_TRUE(AssetLibrary::getBitmap("images/scenes/0/Banana.png")) << "the real pack of scene 0";
    EXPECT_EQ(GameState::getText("loadingNextLevel"), "false");

    // Going back to "root" first proves that the menu seen next comes from showSceneNum. Its
    // arguments are the level number and the menu to show.
    ActionManager::doAction("showMenu,root;showSceneNum,2,interface_story");
    EXPECT_EQ(shown(), "interface_story") << "level 2 uses scene 0, loaded already: shown in the same call";
    EXPECT_EQ(flow->scenesLoaded(), std::vector<std::string>{"0"});
    // Progress counts level numbers, not scene names: level 2 gives 2 here although its scene is
    // "0", and the list of loaded scenes keeps its single entry.
    EXPECT_EQ(GameState::getNumber("highestSceneReached"), 2);
    EXPECT_EQ(GameState::getNumber("highestLevel"), 2);
}

// Asks for level 0 twice and then for level 1 before any pack has arrived. The last request must
// win, and the packs of the earlier ones must not bring up the play screen when they come in.
TEST_F(LevelFlow, APlayScreenWaitsForItsPackWhateverIsTappedMeanwhile) {
    GameState::set("currentMode", "interface_picture");
    ActionManager::doAction("newGame;setScene,0;setScene,0");
    EXPECT_EQ(shown(), "root") << "a second tap does not show the level before its pack";
    // Each play screen asked for, and whether level 1's pictures were in when it was.
    std::vector<std::string> asked;
    // Runs beside the flow's own "showMenu" handler, which still changes the screen. It is kept in
    // a variable because unregister needs the same handler, and it is taken off again before the
    // local list it writes to goes out of scope.
    auto watch = ActionManager::makeHandler([&](const wrenfold::core::ActionArgs& a) {
        if (!a.empty() && a[0] == "interface_picture")
            asked.push_back(AssetLibrary::getBitmap("images/scenes/1/Bucket.png") ? "level 1 in" : "too early");
    }, 0, {}, true);
    ActionManager::registerAction("showMenu", watch);
    ActionManager::doAction("setScene,1");
    EXPECT_EQ(shown(), "root");
    // Counts changes of the menu id from one look to the next, so "root" to "interface_picture" is
    // 1. Showing the same menu again would not change the id; such a repeat turns up in the asked
    // list instead.
    int screens = 0;
    std::string last = shown();
    runUntil([&] {
        if (shown() != last) ++screens, last = shown();
        // Both conditions are needed: the title must be gone, and no pack may be on its way that
        // could still ask for a screen.
        return AssetLibrary::packPending() == false && shown() != "root";
    });
    // Runs on a little after the screen has changed, so that a late second request would be
    // recorded before the checks.
    runtime_->advance(100);
    EXPECT_EQ(shown(), "interface_picture");
    EXPECT_EQ(screens, 1) << "the play screen is drawn once, for the level asked for last";
    EXPECT_EQ(asked, std::vector<std::string>{"level 1 in"}) << "an earlier level's pack never shows it";
    ActionManager::unregister("showMenu", watch);
    EXPECT_EQ(GameState::getNumber("currentLevel"), 1);
    // Scene 0 is listed although its level never came on screen: the superseded pack is still
    // loaded.
    EXPECT_EQ(flow->scenesLoaded(), (std::vector<std::string>{"0", "1"}));
}

// The order holds levels 0 to 2, so 3 is the first number past its end. currentLevel takes the 3,
// but highestSceneReached stays at 1, so running off the end opens no level. A number below the
// order leads to "root" instead of "won".
TEST_F(LevelFlow, ALevelNumberBeyondTheOrderShowsWon) {
    GameState::set("highestSceneReached", 1);
    ActionManager::doAction("showSceneNum,3,interface_story");
    EXPECT_EQ(shown(), "won");
    EXPECT_EQ(GameState::getNumber("currentLevel"), 3);
    EXPECT_EQ(GameState::getNumber("highestSceneReached"), 1);
    ActionManager::doAction("showSceneNum,-1,interface_story");
    EXPECT_EQ(shown(), "root") << "a number no level carries leads back to the title";
}

// The hints come from savedHints, 2, not from the 6 of a new game. The page number shown to the
// player counts from one, so level 1 gives 2.
TEST_F(LevelFlow, ContinueGameResumesAtTheSavedLevelAndMode) {
    GameState::set("savedLevel", 1);
    GameState::set("savedHints", 2);
    GameState::set("currentMode", "interface_picture");
    ActionManager::doAction("continueGame");
    EXPECT_TRUE(log.empty()) << "no entry action on continuing";
    runUntil([&] { return shown() == "interface_picture"; });
    EXPECT_EQ(shown(), "interface_picture");
    EXPECT_EQ(GameState::getNumber("displayPageNumber"), 2);
    EXPECT_EQ(GameState::getNumber("hintsLeft"), 2);
    EXPECT_EQ(flow->scenesLoaded(), std::vector<std::string>{"1"});
}

// Moves to "won" first, since "root" is already showing after SetUp and would prove nothing.
TEST_F(LevelFlow, ContinueWithNothingSavedShowsRoot) {
    ActionManager::doAction("showMenu,won;continueGame");
    EXPECT_EQ(shown(), "root");
}

// With nothing saved there is no level to go to: no run begins, nothing is looked up or loaded, and
// the variables a save would write keep their values.
TEST_F(LevelFlow, ContinueWithNothingSavedStartsNoRun) {
    // An unset variable reads as NaN, not as 0, which would be a valid level number. The test
    // stops here if something is saved, as all that follows depends on it.
    ASSERT_TRUE(std::isnan(GameState::getNumber("savedLevel")));
    EXPECT_EQ(GameState::getText("canContinue"), "false");
    GameState::set("hintsLeft", 4);
    // Both actions must end the same way. The 4 hints are neither the 6 of a new game nor a saved
    // count, so any start of a run would show in them.
    for (const char* action : {"continueGame", "tryToContinue"}) {
        SCOPED_TRACE(action);
        ActionManager::doAction(std::string("showMenu,won;") + action);
        EXPECT_EQ(shown(), "root");
        EXPECT_EQ(GameState::getText("gameInProgress"), "false");
        EXPECT_EQ(GameState::getNumber("currentLevel"), 0);
        EXPECT_EQ(GameState::getNumber("hintsLeft"), 4);
        EXPECT_EQ(GameState::getNumber("highestLevel"), 0);
        EXPECT_TRUE(flow->scenesLoaded().empty());
        EXPECT_FALSE(logged("NaN")) << "no look-up of a level that is not a number";
    }
    // A save makes the level just left the one to continue from.
    GameState::set("currentLevel", 1);
    GameState::saveProgress();
    EXPECT_EQ(GameState::getText("canContinue"), "true");
}

// onEndGameAction holds an action text that runs before "gameLevelEndGame". Nothing from newGame
// appears in the log, because the entry action belongs to entering a level.
TEST_F(LevelFlow, EndGameShowsWonAndSaves) {
    GameState::set("onEndGameAction", "record,ended");
    ActionManager::doAction("newGame;endGame");
    EXPECT_EQ(shown(), "won");
    EXPECT_EQ(GameState::getText("gameInProgress"), "false");
    EXPECT_EQ(log, (std::vector<std::string>{"ended", "gameLevelEndGame"}));
    EXPECT_TRUE(GameState::myShared());
}

// Pausing outside a run still sets gamePaused and still calls the sound and host actions; only the
// text in onPauseAction is left out. During a run that text comes after those two.
TEST_F(LevelFlow, PauseRunsItsActionOnlyDuringARun) {
    GameState::set("onPauseAction", "record,paused");
    GameState::set("onResumeAction", "record,resumed");
    ActionManager::doAction("pauseGame");
    EXPECT_EQ(GameState::getText("gamePaused"), "true");
    EXPECT_EQ(log, (std::vector<std::string>{"pauseSingleSound", "gameLevelPauseGame"}));
    log.clear();
    ActionManager::doAction("newGame;pauseGame;resumeGameButton");
    EXPECT_EQ(log, (std::vector<std::string>{"pauseSingleSound", "gameLevelPauseGame", "paused", "resumed"}));
    EXPECT_EQ(GameState::getText("gamePaused"), "false");
}

TEST_F(LevelFlow, SwitchesFlipTheirVariables) {
    // Only the text "true" becomes "false". Other values become "true", even ones that are no
    // switch value at all, such as "maybe" or "no".
    struct Case {
        const char* action;
        const char* var;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"toggleCasualMode", "casualMode", "true", "false"},
        {"toggleCasualMode", "casualMode", "maybe", "true"},
        {"toggleMusic", "musicOn", "true", "false"},
        {"toggleMusic", "musicOn", "false", "true"},
        {"toggleSounds", "soundsOn", "true", "false"},
        {"toggleSounds", "soundsOn", "no", "true"},
        {"toggleFullScreen", "fullScreenMode", "false", "true"},
    };
    // Each case sets its own starting value, so the order of the table does not matter to the
    // variables.
    for (const auto& c : cases) {
        GameState::set(c.var, c.before);
        ActionManager::doAction(c.action);
        EXPECT_EQ(GameState::getText(c.var), c.after) << c.action << " from " << c.before;
    }
    EXPECT_NE(stage->displayState(), "normal") << "full screen asked for";
}

// The stage holds the flow as a child, so it has to be removed there before dropping the test's
// pointer can end it. The last line sends actions that have lost their handlers, which must pass
// without harm.
TEST_F(LevelFlow, ItsActionsEndWithTheFlow) {
    flow->removeFromParent();
    flow.reset();
    EXPECT_FALSE(ActionManager::hasHandlers("newGame"));
    ActionManager::doAction("newGame;showMenu,won");
}


// The level flow with the loop going on while packs decode (as under the real clock), over copies
// of the real packs in a folder of the test's own: level 0 and 1 have their packs, level 2's is broken.
class LevelAhead : public LevelFlow {
protected:
    // With false the loop does not stand still for the workers, so a half-read pack can be
    // observed. The tests must then give the workers time themselves, through runWithWorkersUntil.
    bool waitForWorkers() const override { return false; }
    // Replaces the game name and the level order of the base after the flow has begun. Pack paths
    // are built from gameName, so level 2 reads app-storage:/packs/2.mod. The final newGame lets
    // tests enter a level at once.
    void SetUp() override {
        LevelFlow::SetUp();
        namespace fs = std::filesystem;
        fs::path packs = fs::path(storage_) / "packs";
        fs::create_directories(packs);
        // Copies, because a test overwrites 0.mod while it runs.
        for (const char* file : {"0.mod", "1.mod"})
            fs::copy_file(fs::path(APP_DIR) / "larkspurquest" / file, packs / file);
        // Begins like a zip archive and then is none, so the failure comes from reading the
        // contents and not from a missing file. The stream closes at the end of the statement, so
        // the file is complete before anything opens it.
        std::ofstream(packs / "2.mod", std::ios::binary) << "PK\x03\x04 not an archive after all";
        GameState::set("gameName", "app-storage:/packs");
        GameData::replaceXML(rt::XmlDocument::parse(R"(<scenes>
            <scene name="0"/><scene name="1"/><scene name="2"/>
            <levelOrder><level id="0" name="0"/><level id="1" name="1"/><level id="2" name="2"/></levelOrder>
            </scenes>)"));
        GameState::set("currentMode", "interface_picture");
        ActionManager::doAction("newGame");
    }
    // Runs the loop, letting the workers have real time, until `done` holds.
    template <typename F>
    void runWithWorkersUntil(F done) {
        // Advancing the manual clock gives worker threads no real time, hence the short sleep in
        // each round. After 3000 rounds it gives up silently, so callers check the condition again
        // afterwards.
        for (int i = 0; i < 3000 && !done(); ++i) {
            runtime_->advance(10);
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Needs "root" to be showing when called; tests that have opened a level go back there first.
    // It holds for a broken pack too: the level still opens and the loading flag is cleared.
    void openAndWait(int level) {
        ActionManager::doAction("setScene," + std::to_string(level));
        EXPECT_EQ(shown(), "root") << "the level is never shown inside the tap";
        runWithWorkersUntil([&] { return shown() == "interface_picture"; });
        EXPECT_EQ(shown(), "interface_picture");
        EXPECT_EQ(GameState::getText("loadingNextLevel"), "false");
    }
};

// loadLevelAhead returns a handle that arrived() can be asked about, or null when there is nothing
// to read. Arriving and filing are separate steps: the pictures can be found in AssetLibrary only
// once the level is entered.
TEST_F(LevelAhead, ALevelOpensWithItsPackReadAheadWhetherDoneStillDecodingOrBroken) {
    ASSERT_EQ(GameState::getNumber("totalScenes"), 3);
    {
        SCOPED_TRACE("decoded before the level is entered");
        auto ahead = flow->loadLevelAhead(0);
        ASSERT_TRUE(ahead);
        runWithWorkersUntil([&] { return AssetLibrary::arrived(ahead); });
        ASSERT_TRUE(AssetLibrary::arrived(ahead));
        EXPECT_FALSE(AssetLibrary::has("images/scenes/0/Banana.png")) << "nothing is filed before the level is entered";
        // What was read ahead is what the level gets: the file is not read again.
        std::ofstream(std::filesystem::path(storage_) / "packs" / "0.mod", std::ios::binary | std::ios::trunc) << "gone";
        openAndWait(0);
        EXPECT_TRUE(AssetLibrary::getBitmap("images/scenes/0/Banana.png"));
        EXPECT_FALSE(logged("could not be loaded"));
        EXPECT_FALSE(flow->loadLevelAhead(0)) << "a level whose pack is in has nothing to read ahead";
    }
    ActionManager::doAction("showMenu,root");
    {
        SCOPED_TRACE("entered while its pictures decode");
        // Must stand before the read begins. Otherwise the decoding could finish before setScene,
        // and the waiting state would not be seen.
        rt::test::WorkerGate gate;
        auto ahead = flow->loadLevelAhead(1);
        ASSERT_TRUE(ahead);
        ActionManager::doAction("setScene,1");
        // Taken after the tap, so the 10 or more frames counted below all fall in the time the
        // level is waiting.
        uint64_t frames = runtime_->frameCount();
        runtime_->advance(500);
        EXPECT_EQ(shown(), "root") << "the level waits for its pictures";
        EXPECT_EQ(GameState::getText("loadingNextLevel"), "true");
        EXPECT_FALSE(AssetLibrary::has("images/scenes/1/Bucket.png"));
        EXPECT_GE(runtime_->frameCount(), frames + 10) << "frames go on meanwhile";
        gate.release();
        runWithWorkersUntil([&] { return shown() == "interface_picture"; });
        EXPECT_EQ(shown(), "interface_picture");
        auto bucket = AssetLibrary::getBitmap("images/scenes/1/Bucket.png");
        ASSERT_TRUE(bucket);
        EXPECT_GT(bucket->width(), 1) << "decoded, not the empty stand-in";
    }
    ActionManager::doAction("showMenu,root");
    {
        SCOPED_TRACE("a broken pack");
        auto ahead = flow->loadLevelAhead(2);
        ASSERT_TRUE(ahead);
        // A broken pack arrives as well; its handle does not stay pending, so waiting for it ends.
        runWithWorkersUntil([&] { return AssetLibrary::arrived(ahead); });
        EXPECT_FALSE(logged("scene pack 2 failed")) << "said when the level is entered";
        openAndWait(2);
        EXPECT_TRUE(logged("the pack app-storage:/packs/2.mod could not be loaded"));
        EXPECT_TRUE(logged("scene pack 2 failed"));
    }
    // Scene 2 is in the list despite its broken pack, so being listed means the load was dealt
    // with, not that its pictures exist.
    EXPECT_EQ(flow->scenesLoaded(), (std::vector<std::string>{"0", "1", "2"}));
}


// The level screen's texts are laid out while the level's pack is read: from the tap that enters
// the level, and when a level is read ahead (in the mode chosen).
TEST_F(LevelAhead, TheLevelScreensTextsAreLaidOutWhileItsPackIsRead) {
    auto menus = flow->menuManager();
    ASSERT_TRUE(menus);
    EXPECT_FALSE(menus->textsPrepared("interface_picture"));
    ActionManager::doAction("setScene,0");
    EXPECT_TRUE(menus->textsPrepared("interface_picture")) << "from the tap";
    EXPECT_FALSE(menus->textsPrepared("interface_story"));
    // Changed after the tap on level 0, while its pack is still being read. Level 0 nevertheless
    // opens in "interface_picture" at the end: the mode at the moment of the tap counts.
    GameState::set("currentMode", "interface_story");
    ASSERT_TRUE(flow->loadLevelAhead(1));
    EXPECT_TRUE(menus->textsPrepared("interface_story")) << "with a level read ahead";
    runWithWorkersUntil([&] { return shown() == "interface_picture"; });
    EXPECT_EQ(shown(), "interface_picture");
}

// The level select reads the furthest open level's pack while its thumbnails show, and the pack of
// a level the pointer comes over; the tapped level opens with what was read, each pack read once.
TEST_F(LevelAhead, TheLevelSelectReadsAheadTheFurthestOpenLevelAndTheOnePointedAt) {
    // Opens levels 0 and 1 and leaves level 2 locked. It must be set before the level select
    // shows, as the read ahead starts from there.
    GameState::set("highestSceneReached", 1);
    // Counts the log lines that announce a pack being read, so it depends on their exact wording.
    // A result of 1 means read and not read again.
    auto reads = [&](const std::string& file) {
        return std::count_if(logLines_.begin(), logLines_.end(), [&](const std::string& line) {
            return line.find("loading pack app-storage:/packs/" + file) != std::string::npos;
        });
    };
    ActionManager::doAction("showMenu,levelSelect");
    runtime_->advance(100);
    ASSERT_EQ(shown(), "levelSelect");
    EXPECT_EQ(reads("1.mod"), 1) << "the furthest open level";
    EXPECT_EQ(reads("0.mod"), 0);
    auto selector = std::dynamic_pointer_cast<wrenfold::menu::HiddenObjectSceneSelectorItem>(
        flow->menuManager()->currentMenu()->menuList().front()->myItem());
    ASSERT_TRUE(selector);
    ASSERT_EQ(selector->sceneThumbArray().size(), 3u);
    // The thumbnails stand in level order, so index 2 is the locked level. The handlers are called
    // directly, without pointer events on the stage.
    selector->sceneThumbArray()[2]->mouseIn();
    EXPECT_EQ(reads("2.mod"), 0) << "a locked level is not read";
    selector->sceneThumbArray()[0]->mouseIn();
    EXPECT_EQ(reads("0.mod"), 1) << "the level pointed at";
    runWithWorkersUntil([] { return rt::workers::queued() == 0; });
    selector->sceneThumbArray()[0]->mouseClick();
    runWithWorkersUntil([&] { return shown() == "interface_picture"; });
    ASSERT_EQ(shown(), "interface_picture");
    EXPECT_TRUE(AssetLibrary::getBitmap("images/scenes/0/Banana.png"));
    EXPECT_EQ(reads("0.mod"), 1) << "entering takes the pack read ahead";
    // Level 1's pack was read ahead when the menu opened, yet its pictures stay out of the library
    // because another level was entered.
    EXPECT_FALSE(AssetLibrary::has("images/scenes/1/Bucket.png")) << "a level not entered files nothing";
    EXPECT_EQ(GameState::getNumber("currentLevel"), 0);
}

}  // namespace
