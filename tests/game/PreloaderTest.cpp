/*
 * Follows start-up from the preloader's arrival on the stage to the running game. A test passes
 * configuration XML to boot(), moves time on with runtime_->advance(), and compares the recorded
 * steps, the log and GameState with what that configuration should lead to. Anything start-up
 * reads, such as the loader URL, the pack loader or a scene data file, has to be in place before
 * boot(). Tests that start several times call freshStart() for each case and take the old
 * preloader off the stage at its end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "Main.h"
#include "Preloader.h"
#include "StartUpFixture.h"
#include "core/MouseEmulator.h"
#include "menu/CustomBar.h"
#include "menu/MenuItem.h"
#include "menu/MenuScreen.h"
#include "menu/MenuScreenManager.h"
#include "rt/core/Keyboard.h"
#include "rt/display/Stage.h"
#include "rt/input/KeyboardEvent.h"
#include "rt/module/ApplicationDomain.h"
#include "rt/xml/Xml.h"

namespace {

using gametest::config;
using gametest::StartUp;
using wrenfold::core::ActionManager;
using wrenfold::core::DataXML;
using wrenfold::core::GameState;

// The complete order of a start with both packs. It is compared as a whole, so a step that is
// missing, repeated or moved fails the test. The menu pack is asked for after the audio pack's
// turn, and the game starts after both.
const std::vector<std::string> kWholeStartUp = {
    "construct",      "start",           "drawMenu",  "gameIsLoaded",   "startup",
    "construct Main", "load audioEmbed", "startup2",  "load menuEmbed", "startup3",
    "cleanUp",        "init Main",       "startGame", "begin",          "includeEngines"};

// Every row must load fully and show the loading menu; the rows differ in whether the game then
// starts by itself. The host is compared as a whole name, so brindlecove.com does not match a
// listed brindlecove.com.au. The variable must hold the text "true": "go" starts the game, while
// mobileApp, which is kept as a Boolean, does not.
TEST_F(StartUp, EachAutoSkipModeStartsOnlyWhenItsConditionHolds) {
    struct Case {
        const char* name;
        std::string skip;
        std::string url;
        std::string vars;
        bool starts;
    } cases[] = {
        {"true", "<skipPreloader autoSkip=\"true\"/>", "", "", true},
        {"apiBased", "<skipPreloader autoSkip=\"apiBased\"/>", "", "", false},
        {"domain listed",
         "<skipPreloader autoSkip=\"domainBased\" skipOnDomains=\"other.org,brindlecove.com\"/>",
         "http://games.brindlecove.com:8080/wrapper", "", true},
        {"domain not listed",
         "<skipPreloader autoSkip=\"domainBased\" skipOnDomains=\"brindlecove.com.au\"/>",
         "http://games.brindlecove.com/wrapper", "", false},
        {"domain without host", "<skipPreloader autoSkip=\"domainBased\" skipOnDomains=\"\"/>", "", "",
         false},
        {"variable text true", "<skipPreloader autoSkip=\"variableBased\" varName=\"go\"/>", "",
         "<gameVars><gameVar varName=\"go\" varValue=\"true\"/></gameVars>", true},
        {"variable Boolean true", "<skipPreloader autoSkip=\"variableBased\" varName=\"mobileApp\"/>", "",
         "<gameVars><gameVar varName=\"mobileApp\" varValue=\"true\"/></gameVars>", false},
        {"unknown mode", "<skipPreloader autoSkip=\"sometimes\"/>", "", "", false},
        {"no element", "", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshStart();
        logLines_.clear();
        Preloader::setLoaderUrl(c.url);
        boot(config(c.skip, c.vars));
        // Checked before time moves on: the menu is drawn within boot() itself. The size test
        // guards the index.
        EXPECT_TRUE(steps().size() >= 3 && steps()[2] == "drawMenu");
        runtime_->advance(200);
        // Loading finishes whether or not the game may start.
        EXPECT_TRUE(preloader->gameLoaded());
        EXPECT_EQ(GameState::getNumber("loadingPercent"), 1);
        EXPECT_EQ(mainShown(), c.starts);
        if (c.starts) {
            EXPECT_EQ(steps(), kWholeStartUp);
        } else {
            // Waiting for "continue" (or the wrapper): it starts the same way.
            EXPECT_EQ(GameState::getText("gameReady"),
                      std::string(c.skip.find("apiBased") != std::string::npos ? "false" : "true"));
            // The rows that wait must go through the same steps once told to continue, with none
            // run twice.
            ActionManager::doAction("continue");
            runtime_->advance(100);
            EXPECT_TRUE(mainShown());
            EXPECT_EQ(steps(), kWholeStartUp);
        }
        // Holds on both paths, also for apiBased, where it was "false" while waiting.
        EXPECT_EQ(GameState::getText("gameReady"), "true");
        stage->removeChild(preloader);
    }
}

TEST_F(StartUp, AFurtherStartupIsIgnoredAndContinueEndsWithTheCleanUp) {
    boot(config("<skipPreloader autoSkip=\"true\"/>"));
    runtime_->advance(40);  // the first frame starts the game; the packs are still loading
    // Two more requests, by action and by direct call, arrive while the first start is still
    // waiting for its packs.
    ActionManager::doAction("continue");
    preloader->startup();
    EXPECT_TRUE(logged("startup called again"));
    runtime_->advance(100);
    ASSERT_TRUE(mainShown());
    ActionManager::doAction("continue");  // its handler is gone
    runtime_->advance(100);
    int mains = 0;
    // The comparison adds 1 for each match.
    for (const auto& s : steps()) mains += s == "construct Main";
    EXPECT_EQ(mains, 1);
    EXPECT_EQ(preloader->baseLayer()->numChildren(), 1) << "only Main: the loading screen is removed";
}

// With singleFile there is nothing to wait for, so Main is on screen when startup() returns, with
// no time passed in between.
TEST_F(StartUp, SingleFileShowsMainInTheSameCallWithoutPacks) {
    boot(config("", "<gameVars><gameVar varName=\"singleFile\" varValue=\"true\"/></gameVars>"));
    runtime_->advance(40);
    preloader->startup();
    EXPECT_TRUE(mainShown());
    // A find at position 0 means that the step begins with "load ", which is how the pack loads
    // are recorded.
    for (const auto& s : steps()) EXPECT_EQ(s.rfind("load ", 0), std::string::npos) << s;
}

// Each pack fails in turn. The failure must not hold up the steps after it, so Main appears while
// the message is still open.
TEST_F(StartUp, AFailedPackIsLoggedAndShownAndTheGameGoesOn) {
    for (std::string pack : {"audioEmbed", "menuEmbed"}) {
        SCOPED_TRACE(pack);
        freshStart();
        // Set after freshStart() and before boot(), so it holds for this round's start.
        failingPack = pack;
        logLines_.clear();
        boot(config("<skipPreloader autoSkip=\"true\"/>"));
        runtime_->advance(200);
        EXPECT_TRUE(logged("content pack " + pack + " failed to load"));
        EXPECT_NE(preloader->message().find(pack), std::string::npos);
        // Fatal, because the first child is fetched and clicked below.
        ASSERT_EQ(preloader->overlayLayer()->numChildren(), 1);
        EXPECT_TRUE(mainShown()) << "the game goes on without the pack";
        auto panel = preloader->overlayLayer()->getChildAt(0);
        panel->dispatchEvent("click");
        EXPECT_EQ(preloader->overlayLayer()->numChildren(), 0) << "a tap dismisses the message";
        stage->removeChild(preloader);
    }
}

TEST_F(StartUp, WithoutAnAssetLibraryThePackFilesAreLoadedFromTheGameFolder) {
    // With no pack loader, start-up goes to the files themselves. None are there, so both loads
    // fail by way of the real file path, which the log lines name.
    Preloader::setPackLoader(nullptr);
    boot(config("<skipPreloader autoSkip=\"true\"/>"));  // the application folder holds no packs
    runtime_->advance(300);
    EXPECT_TRUE(logged("content pack audioEmbed failed to load: larkspurquest/audioEmbed.mod"));
    EXPECT_TRUE(logged("content pack menuEmbed failed to load: larkspurquest/menuEmbed.mod"));
    // Both packs fail; the message is checked for the later one.
    EXPECT_NE(preloader->message().find("menuEmbed"), std::string::npos);
    EXPECT_TRUE(mainShown());
}

// Usable data needs a scenes root with at least one scene in it. Anything else is logged and shown
// to the player, the downloaded data is not taken over, and the game begins regardless.
TEST_F(StartUp, SceneDataReplacesTheSceneXmlOrIsReportedWhenUnusable) {
    struct Case {
        // The case owns its texts, since the rows added from files are built from temporary
        // strings.
        std::string name;
        std::optional<std::string> file;  // none: no file
        // The root element and the first scene's name as the fixture noted them; empty when no
        // downloaded data was taken.
        const char* sceneRoot;
        bool message;
    };
    std::vector<Case> cases = {
        {"valid", "<scenes><scene name=\"downloaded\"/></scenes>", "scenes:downloaded", false},
        {"missing", std::nullopt, "", true},
        {"broken", "<scenes><scene name=", "", true},
        {"wrong root", "<brcGame/>", "", true},
        {"no scene", "<scenes/>", "", true},
        {"a level order without scenes", "<scenes><levelOrder><level id=\"0\" scene=\"x\"/></levelOrder></scenes>", "", true},
    };
    // Every file in that folder becomes a row that must be refused, so a new broken sample is
    // covered by putting it there.
    for (const auto& file : fixtureFiles("broken-xml"))
        cases.push_back({file.filename().string(), fixtureBytes(file), "", true});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshStart();
        sceneRoot.clear();
        logLines_.clear();
        // The row before may have left its file behind, and then "missing" would find the valid
        // data.
        std::filesystem::remove(storage_ + "/sceneData.xml");
        // Binary mode keeps the broken samples byte for byte. The stream is a temporary, so the
        // file is closed before boot() reads it.
        if (c.file) std::ofstream(storage_ + "/sceneData.xml", std::ios::binary) << *c.file;
        boot(config("<skipPreloader autoSkip=\"true\"/>",
                    "<gameVars><gameVar varName=\"useExternalSceneData\" varValue=\"true\"/></gameVars>"));
        runtime_->advance(200);
        EXPECT_EQ(sceneRoot, c.sceneRoot);
        EXPECT_EQ(logged("sceneData.xml cannot be used"), c.message);
        EXPECT_EQ(!preloader->message().empty(), c.message);
        auto main = std::dynamic_pointer_cast<Main>(preloader->main());
        // Fatal, because main is used on the next line.
        ASSERT_TRUE(main);
        EXPECT_TRUE(main->begun()) << "the level flow begins either way";
        stage->removeChild(preloader);
    }
}

// The port is cut off and the last two dot-separated parts are kept, so games.brindlecove.com:8080
// gives brindlecove.com. A single label such as localhost stays whole, and a numeric address is
// cut in the same way. A text without a double slash sets neither variable.
TEST_F(StartUp, HostIsTheLastTwoLabelsWithoutPort) {
    struct Case {
        const char* url;
        const char* host;  // null: unset
    } cases[] = {
        {"http://games.brindlecove.com:8080/wrapper.swf", "brindlecove.com"},
        {"https://localhost:3000/x", "localhost"},
        {"http://192.168.1.20/x", "1.20"},
        {"file:///opt/larkspurquest/app", ""},
        {"no-slashes", nullptr},
        {"a/b", nullptr},
    };
    for (const auto& c : cases) {
        // The rows that expect unset variables would otherwise see those of an earlier row.
        GameState::reset();
        Preloader::setLoaderUrl(c.url);
        // Never added to the stage, so nothing of start-up runs but the host calculation called
        // here.
        Preloader p;
        p.calculateHosts();
        if (c.host) {
            EXPECT_EQ(GameState::getText("host"), c.host) << c.url;
            EXPECT_EQ(GameState::getText("fullPath"), c.url);
        } else {
            EXPECT_FALSE(GameState::isSet("host")) << c.url;
            EXPECT_FALSE(GameState::isSet("fullPath")) << c.url;
        }
    }
}

// The first action appends x to its own variable, whose unset value is written as "null". It gives
// "nullx" when run once and would give "nullxx" if the domain listed twice ran it twice. The
// second action copies that result, which shows that it ran later.
TEST_F(StartUp, DomainActionsRunOncePerElementInDocumentOrder) {
    Preloader::setLoaderUrl("http://www.brindlecove.com/game");
    boot(config("",
                "<domainActions>"
                "<domainAction domain=\"brindlecove.com,brindlecove.com\" action=\"setVar,first,{first}x\"/>"
                "<domainAction domain=\"elsewhere.com\" action=\"setVar,never,1\"/>"
                "<domainAction domain=\"x.org,brindlecove.com\" action=\"setVar,second,{first}\"/>"
                "</domainActions>"));
    EXPECT_EQ(GameState::getText("first"), "nullx");
    EXPECT_EQ(GameState::getText("second"), "nullx");
    EXPECT_FALSE(GameState::isSet("never"));
}

TEST_F(StartUp, SizingStaysOffUnderTheWrapperAdapterAndFollowsTheStageWhenAllowed) {
    boot(config(""));
    EXPECT_FALSE(GameState::get("allowResize").toBoolean());
    // Without allowResize a new stage size changes neither scale nor position.
    stage->setStageSize(300, 1024);
    EXPECT_EQ(preloader->scaleX(), 1);
    EXPECT_EQ(preloader->y(), 0);

    GameState::set("allowResize", true);
    // The smaller ratio wins for both axes: 300 / 600 = 0.5 against 1000 / 1024. The content is
    // then 512 high and is moved down by 1000 - 512 = 488 to rest on the bottom edge.
    stage->setStageSize(300, 1000);
    EXPECT_DOUBLE_EQ(preloader->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(preloader->scaleY(), 0.5);
    EXPECT_DOUBLE_EQ(preloader->y(), 1000 - 512) << "bottom-aligned";
    // The title is meant for 20 pixels below the stage's top, so it is converted into the moved
    // and scaled space: (20 - 488) / 0.5 = -936.
    EXPECT_DOUBLE_EQ(GameState::getNumber("titleY"), (20 - 488) / 0.5);

    // From here a full-size stage, which would give a scale of 1, leaves 0.5 in place. The
    // full-screen variable below still follows the display state.
    GameState::set("skipResize", "true");
    stage->setStageSize(600, 1024);
    EXPECT_DOUBLE_EQ(preloader->scaleX(), 0.5);

    stage->setDisplayState("fullScreen");
    EXPECT_EQ(GameState::getText("fullScreenMode"), "true");
    stage->setDisplayState("normal");
    EXPECT_EQ(GameState::getText("fullScreenMode"), "false");
}

// Coming onto the stage is what starts the preloader, so a second arrival has to be noticed. It is
// logged, and the existing external API object is kept.
TEST_F(StartUp, AddingThePreloaderAgainDoesNotStartItAgain) {
    boot(config(""));
    auto manager = preloader->externalAPI();
    stage->removeChild(preloader);
    stage->addChild(preloader);
    EXPECT_EQ(preloader->externalAPI(), manager);
    EXPECT_TRUE(logged("added to the stage again"));
    int starts = 0;
    for (const auto& s : steps()) starts += s == "start";
    EXPECT_EQ(starts, 1);
}

// In mobile mode an inactive game drops to 1 frame per second. On activation orgFrameRate decides
// the rate if configured, so 24 and not the 30 set on the stage; without it the rate is 30 again.
// On the desktop the rate does not change.
TEST_F(StartUp, DeactivationSlowsTheFramesOnlyInMobileMode) {
    struct Case {
        const char* name;
        std::string vars;
        double whileInactive, afterwards;
    } cases[] = {
        {"desktop", "", 30, 30},
        {"mobile, no configured rate", "<gameVar varName=\"mobileApp\" varValue=\"true\"/>", 1, 30},
        {"mobile, configured rate",
         "<gameVar varName=\"mobileApp\" varValue=\"true\"/><gameVar varName=\"orgFrameRate\" "
         "varValue=\"24\"/>",
         1, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshStart();
        // Set before boot(), so start-up finds the stage at 30.
        stage->setFrameRate(30);
        boot(config("<skipPreloader autoSkip=\"true\"/>", "<gameVars>" + c.vars + "</gameVars>"));
        runtime_->advance(200);
        ASSERT_TRUE(mainShown());
        stage->dispatchEvent(rt::Event::DEACTIVATE);
        EXPECT_EQ(stage->frameRate(), c.whileInactive);
        stage->dispatchEvent(rt::Event::ACTIVATE);
        EXPECT_EQ(stage->frameRate(), c.afterwards);
        stage->removeChild(preloader);
    }
}

TEST_F(StartUp, TheLoadingBarFollowsLoadingPercent) {
    // apiBased keeps the loading menu up after loading ends; a start by itself would remove the
    // menu that holds the bar.
    boot(config("<skipPreloader autoSkip=\"apiBased\"/>"));
    auto manager = preloader->screen();
    ASSERT_TRUE(manager && manager->currentMenu());
    std::shared_ptr<wrenfold::menu::CustomBar> bar;
    for (const auto& holder : manager->currentMenu()->menuList())
        if (auto b = std::dynamic_pointer_cast<wrenfold::menu::CustomBar>(holder->myItem())) bar = b;
    ASSERT_TRUE(bar) << "the preloader menu is drawn by the menu system, bar included";
    // No time has passed since boot(), so this is the bar as first built. After the advance it
    // must agree with a loadingPercent of 1.
    EXPECT_DOUBLE_EQ(bar->fraction(), 0) << "nothing loaded when it is built";
    runtime_->advance(100);
    EXPECT_DOUBLE_EQ(bar->fraction(), 1.0);
}

}  // namespace

namespace {

// The overlay menu has its own manager in the overlay layer. When the game starts, the loading
// menu loses its parent while the overlay keeps the one it had.
TEST_F(StartUp, AnOverlayMenuIsDrawnAboveTheLoadingMenuAndStays) {
    boot(config("<overlayMenu enabled=\"true\" startingMenu=\"hud\"/><skipPreloader autoSkip=\"true\"/>",
                "<menu id=\"hud\"/>"));
    auto overlay = preloader->overlayMenu();
    ASSERT_TRUE(overlay && overlay->currentMenu());
    EXPECT_EQ(overlay->currentMenu()->renderData().attr("id"), "hud");
    EXPECT_EQ(overlay->parent(), preloader->overlayLayer());
    runtime_->advance(200);
    ASSERT_TRUE(mainShown());
    EXPECT_EQ(overlay->parent(), preloader->overlayLayer()) << "only the loading menu leaves";
    EXPECT_FALSE(preloader->screen()->parent());
    stage->removeChild(preloader);
}

}  // namespace

namespace {

// Starts twice in one test, first without the mouseEmulation element and then with it, so the
// difference comes from the configuration alone.
TEST_F(StartUp, TheMouseEmulatorIsMadeAboveTheOverlayMenuOnlyWhenAskedFor) {
    boot(config("<overlayMenu enabled=\"true\" startingMenu=\"hud\"/>", "<menu id=\"hud\"/>"));
    EXPECT_FALSE(preloader->mouseEmulator());
    // The static reference does not own the emulator, so it has to be locked and gives null when
    // there is none.
    EXPECT_FALSE(wrenfold::core::MouseEmulator::REFERENCE.lock());
    stage->removeChild(preloader);
    // The first preloader is released before the module state is reset, so nothing of it is held
    // from here during the second start.
    preloader.reset();

    resetModuleState();
    boot(config("<overlayMenu enabled=\"true\" startingMenu=\"hud\"/><mouseEmulation enabled=\"true\"/>",
                "<menu id=\"hud\"/>"));
    auto emulator = preloader->mouseEmulator();
    ASSERT_TRUE(emulator);
    EXPECT_EQ(wrenfold::core::MouseEmulator::REFERENCE.lock(), emulator);
    ASSERT_EQ(emulator->parent(), preloader->overlayLayer());
    // A higher child index lies further in front, which puts the cursor above the overlay menu.
    EXPECT_GT(preloader->overlayLayer()->getChildIndex(emulator),
              preloader->overlayLayer()->getChildIndex(preloader->overlayMenu()));
    // Sends the key event straight to the stage, so the emulator hears it only if start-up has
    // connected it there.
    auto keyboardEvent = [&](int code) {
        rt::KeyboardEvent e(rt::KeyboardEvent::KEY_DOWN, code);
        stage->dispatchEvent(e);
    };
    keyboardEvent(rt::Keyboard::RIGHT);
    keyboardEvent(rt::Keyboard::DOWN);
    // One step of the default 25 on each axis, from 0,0.
    EXPECT_EQ(emulator->xPos(), 25) << "the stage's keys reach it";
    EXPECT_EQ(emulator->yPos(), 25);
    stage->removeChild(preloader);
}

}  // namespace
