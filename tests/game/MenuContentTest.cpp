/*
 * Checks the game's compiled-in menu configuration against the real asset packs, from the links
 * between menus to complete walks through the screens. The fixture fills GameState from the preset
 * variables and joins a stage, a runtime and an input dispatcher. Tests that need pictures load
 * the packs first, and those that need live screens then start the flow. Clicks enter through the
 * dispatcher, and their effects are read back from the shown menu, its items and GameState.
 * Changes that take time appear after the runtime is advanced. Several tests also write PNG files
 * below the test binary directory.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include "rt/display/BitmapData.h"
#include "rt/display/Renderer.h"

#include <map>
#include <regex>
#include <set>

#include "RealPacksFixture.h"
#include "core/AssetLibrary.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "hiddenObject/HiddenObjectFindTheseDisplay.h"
#include "hiddenObject/HiddenObjectGame.h"
#include "hiddenObject/SceneTextEffect.h"
#include "menu/GameElementItem.h"
#include "menu/GallerySelectorItem.h"
#include "menu/HiddenObjectSceneSelectorItem.h"
#include "menu/MenuItem.h"
#include "menu/MenuScreen.h"
#include "menu/MenuScreenManager.h"
#include "menu/SceneThumb.h"
#include "menu/SceneViewItem.h"
#include "rt/display/Bitmap.h"
#include "playerUnique/InitMainAssets.h"
#include "playerUnique/InitPreloaderAssets.h"
#include "rt/input/InputDispatcher.h"
#include "rt/display/Stage.h"
#include "rt/net/URLLoader.h"
#include "rt/text/TextField.h"
#include "transitions/TransitionManager.h"

namespace {

using wrenfold::core::ActionManager;
using wrenfold::core::AssetLibrary;
using wrenfold::core::DataXML;
using wrenfold::core::GameManager;
using wrenfold::core::GameState;

// The game's own menus (the compiled-in configuration) over the real packs.
class GameMenus : public gametest::RealPacksFixture {
protected:
    void SetUp() override {
        RealPacksFixture::SetUp();
        // The presets are laid over the initial state, and skipTranslations is set after them so
        // that a preset of the same name cannot override it.
        GameState::init();
        for (const auto& var : DataXML::presetGameVars().children("gameVar"))
            GameState::setFromConfig(var.attr("varName"), var.attr("varValue"));
        GameState::set("skipTranslations", "true");
        stage = rt::Stage::create(600, 1024);
        runtime_->setStage(stage);
        input = std::make_unique<rt::InputDispatcher>(stage);
    }
    void TearDown() override {
        // The flow and the dispatcher go before the stage they were attached to. The runtime was
        // given the stage as well, so it has to let go of it before the base class tears down.
        flow.reset();
        input.reset();
        stage.reset();
        runtime_->setStage(nullptr);
        RealPacksFixture::TearDown();
    }
    void loadPacks() {
        wrenfold::playerUnique::InitPreloaderAssets preloaderAssets;
        wrenfold::playerUnique::InitMainAssets mainAssets;
        // Each load reports through a callback, so the packs are not ready when loadAssetSWF
        // returns. The wait runs until both callbacks have raised the count to 2, and the check of
        // the last pack error follows.
        int arrived = 0;
        AssetLibrary::loadAssetSWF("audioEmbed.mod", [&] { ++arrived; });
        AssetLibrary::loadAssetSWF("menuEmbed.mod", [&] { ++arrived; });
        runUntil([&] { return arrived == 2; });
        ASSERT_EQ(arrived, 2);
        ASSERT_TRUE(AssetLibrary::lastPackError().empty());
    }
    void beginFlow() {
        flow = GameManager::create();
        // The manager is on the stage before it begins, so the first screen is built under a
        // parent that the renderer and the dispatcher can reach.
        stage->addChild(flow);
        flow->begin();
    }
    std::string shown() const {
        auto screen = flow->menuManager()->currentMenu();
        // Gives an empty string when no screen is up, so a comparison with a menu id fails cleanly
        // instead of reading through null.
        return screen ? screen->renderData().attr("id") : "";
    }
    // Clicks the centre of the shown screen's item of that holder name.
    void clickItem(const std::string& name) {
        // Bounds are taken in stage coordinates because the dispatcher expects stage points. The
        // move comes before the press so that the button sees the pointer arrive. Visibility is
        // not checked here, so a caller must first advance far enough for a hidden panel to show.
        // A missing name is reported as a failure, but the test goes on.
        for (const auto& holder : flow->menuManager()->currentMenu()->menuList())
            if (holder->name() == name && holder->myItem()) {
                auto b = holder->myItem()->getBounds(stage.get());
                rt::Point p{b.x + b.width / 2, b.y + b.height / 2};
                input->pointerMove(p);
                input->pointerDown(p);
                input->pointerUp(p);
                return;
            }
        ADD_FAILURE() << "no item " << name << " on " << shown();
    }

    std::shared_ptr<rt::Stage> stage;
    std::unique_ptr<rt::InputDispatcher> input;
    std::shared_ptr<GameManager> flow;
};

TEST_F(GameMenus, EveryMenuTheCodeNamesExistsAndEveryShowMenuLeadsToOne) {
    std::set<std::string> ids;
    for (const auto& m : DataXML::root().children("menu")) ids.insert(m.attr("id"));
    for (const char* needed :
         {"preloader", "root", "won", "lose", "interface_story", "interface_picture", "interface_shape"})
        EXPECT_TRUE(ids.count(needed)) << needed;

    // Captures the menu id up to the next semicolon: "setVar,a,1;showMenu,root;b" gives "root".
    std::regex showMenu("showMenu,([^;]*)");
    int buttons = 0;
    for (const auto& item : DataXML::root().descendants("item")) {
        std::string type = item.attr("type");
        if (type == "button" || type == "stateButton") {
            ++buttons;
            EXPECT_FALSE(item.attr("action").empty()) << item.attr("name") << " does nothing";
        }
        // The semicolon between the two attributes keeps the end of one from running into the
        // start of the other. Without it, "showMenu,root" followed by "toggleVar" would be read as
        // a menu called "roottoggleVar".
        std::string actions = item.attr("action") + ";" + item.attr("action2");
        for (std::sregex_iterator it(actions.begin(), actions.end(), showMenu), end; it != end; ++it)
            EXPECT_TRUE(ids.count((*it)[1])) << item.attr("name") << " leads to a missing menu " << (*it)[1];
    }
    // Guards against an empty pass: if the search for items found nothing, the loop would check
    // nothing and still succeed.
    EXPECT_GT(buttons, 20);
}

// Needs the packs but no running flow, since the picture names come straight from the
// configuration. An item whose medium is not a bitmap is skipped, as its src is not looked up as a
// picture.
TEST_F(GameMenus, EveryPictureTheMenusNameIsInThePacks) {
    loadPacks();
    for (const auto& item : DataXML::root().descendants("item")) {
        if (item.attr("medium") != "bitmap") continue;
        std::string name = item.attr("src");
        EXPECT_TRUE(AssetLibrary::getBitmap(name)) << name;
    }
}

TEST_F(GameMenus, EveryMenuBuildsAndTheLevelSelectShowsEveryLevel) {
    loadPacks();
    beginFlow();
    ASSERT_EQ(shown(), "root");
    // Each screen is also written out as a picture, for a person to look at.
    std::string pictures = std::string(TEST_BINARY_DIR) + "/menus";
    std::filesystem::create_directories(pictures);
    rt::Renderer renderer;
    for (const auto& m : DataXML::root().children("menu")) {
        // Goes to each menu directly by id, so a screen is built even if no button leads to it.
        // The shown id is compared at once, then a second of simulated time passes before the
        // picture is taken.
        flow->menuManager()->renderMenu(m.attr("id"));
        EXPECT_EQ(shown(), m.attr("id"));
        runtime_->advance(1000);
        rt::BitmapData frame(600, 1024, false, 0xFF000000);
        renderer.render(*stage, frame);
        EXPECT_TRUE(frame.savePNG(pictures + "/" + m.attr("id") + ".png"));
    }
    // The loop above leaves the last configured menu on show, so the level select has to be
    // rendered again before its grid is looked up.
    flow->menuManager()->renderMenu("levelSelect");
    std::shared_ptr<wrenfold::menu::HiddenObjectSceneSelectorItem> grid;
    for (const auto& holder : flow->menuManager()->currentMenu()->menuList())
        if (auto g =
                std::dynamic_pointer_cast<wrenfold::menu::HiddenObjectSceneSelectorItem>(holder->myItem()))
            grid = g;
    ASSERT_TRUE(grid);
    int levels = wrenfold::core::GameData::totalScenes();
    ASSERT_EQ(static_cast<int>(grid->sceneThumbArray().size()), levels);
    // A thumbnail object may exist without being on display. Having a parent is what shows that it
    // was placed on the page.
    for (int i = 0; i < levels; ++i) {
        EXPECT_TRUE(grid->sceneThumbArray()[i]->parent()) << "level " << i << " is on the page";
        EXPECT_FALSE(AssetLibrary::has("sceneThumb" + std::to_string(i))) << "the pack's thumbnail is used";
    }
}

TEST_F(GameMenus, FromTheTitleToTheFirstLevelAndBack) {
    loadPacks();
    beginFlow();
    clickItem("play");
    EXPECT_EQ(shown(), "selectMode");
    clickItem("picture");
    EXPECT_EQ(shown(), "levelSelect");
    EXPECT_EQ(GameState::getText("currentMode"), "interface_picture");
    // Takes the grid by its position in the menu, so putting an item before it in the
    // configuration makes this cast give null and the assertion stop the test.
    auto grid = std::dynamic_pointer_cast<wrenfold::menu::HiddenObjectSceneSelectorItem>(
        flow->menuManager()->currentMenu()->menuList()[2]->myItem());
    ASSERT_TRUE(grid);
    auto b = grid->sceneThumbArray()[0]->getBounds(stage.get());
    rt::Point p{b.x + b.width / 2, b.y + b.height / 2};
    input->pointerMove(p);
    input->pointerDown(p);
    input->pointerUp(p);
    // Clicking a thumbnail starts a load, so the interface is waited for and not expected straight
    // after the release.
    runUntil([&] { return shown() == "interface_picture"; });
    ASSERT_EQ(shown(), "interface_picture");
    EXPECT_EQ(GameState::getText("gameInProgress"), "true");

    clickItem("pause");
    EXPECT_EQ(GameState::getText("gamePaused"), "true");
    runtime_->advance(40);  // the pause panel shows on the next frame
    clickItem("menu");
    EXPECT_EQ(shown(), "root");
    // Leaving through the pause panel must also clear the pause, or the next level would start
    // with gamePaused still true.
    EXPECT_EQ(GameState::getText("gamePaused"), "false");
    clickItem("options");
    clickItem("music");
    EXPECT_EQ(GameState::getText("musicOn"), "false");
    clickItem("back");
    EXPECT_EQ(shown(), "root");
}

TEST_F(GameMenus, EveryScreenButTheLoadingOneIsEnteredThroughATransitionWrittenOutFrameByFrame) {
    loadPacks();
    rt::XmlNode size = DataXML::getConfig("gameSize");
    // The native size is stored before the flow starts, so it is already in place when the first
    // screen and its transition layer are built.
    GameState::set("nativeGameWidth", size.attr("nativeWidth"));
    GameState::set("nativeGameHeight", size.attr("nativeHeight"));
    beginFlow();
    auto manager = flow->menuManager();
    auto layer = manager->transitionLayer();
    ASSERT_TRUE(layer);
    // Each transition is written as one sheet of pictures, a quarter of the size, every fourth
    // frame in rows of six, for a person to look at.
    std::string pictures = std::string(TEST_BINARY_DIR) + "/transitions";
    std::filesystem::create_directories(pictures);
    stage->setColor(0x000000);  // as the wrapper's
    rt::Renderer renderer;
    rt::BitmapData frame(600, 1024, false, 0xFF000000);
    std::set<std::string> used;
    for (const auto& m : DataXML::root().children("menu")) {
        std::string id = m.attr("id"), name = m.attr("transition");
        if (id == "preloader") continue;
        EXPECT_TRUE(layer->transitions().get(name)) << id << " names no transition of the registry";
        used.insert(name);
        // Each transition has to start from a different menu than the one it enters, so root is
        // entered from options and the others from root. The second of time that follows lets this
        // first change settle before the one under test begins.
        manager->renderMenu(id == "root" ? "options" : "root", true);
        runtime_->advance(1000);
        manager->renderMenu(id);
        ASSERT_TRUE(layer->isRunning()) << id;
        // Six by three cells of 150 by 256 pixels hold 18 pictures. At one picture for every
        // fourth frame that covers 72 frames, more than the limit checked below.
        rt::BitmapData sheet(150 * 6, 256 * 3, false, 0xFF000000);
        int frames = 0;
        // The limit of 200 frames ends the loop for a transition that never stops, and the check
        // after the loop then reports it.
        for (; layer->isRunning() && frames < 200; ++frames) {
            runtime_->advance(1000.0 / 30);
            // The state is asked for again because the advance just above may have ended the
            // transition, and the finished screen does not belong on the sheet.
            if (frames % 4 == 0 && layer->isRunning()) {
                renderer.render(*stage, frame);
                // Frame 28 is cell 7, which is column 1 of row 1, so its picture is drawn at 150,
                // 256.
                int cell = frames / 4;
                rt::Matrix place = rt::Matrix::scaling(0.25, 0.25).then(
                    rt::Matrix::translation(150.0 * (cell % 6), 256.0 * (cell / 6)));
                sheet.draw(frame, place, nullptr, nullptr, nullptr, true);
            }
        }
        EXPECT_TRUE(sheet.savePNG(pictures + "/" + id + "-" + name + ".png"));
        EXPECT_FALSE(layer->isRunning()) << id << " never ended";
        // The division is between integers: 1000 / 30 is 33 and 2100 / 33 is 63, so at most 63
        // frames are allowed.
        EXPECT_LE(frames, 2100 / (1000 / 30)) << id << " ran for longer than any transition lasts";
        EXPECT_TRUE(manager->currentMenu()->visible()) << id;
    }
    // Names were checked against the registry as they were collected, so equal sizes mean that no
    // registered transition is left without a menu.
    EXPECT_EQ(used.size(), layer->transitions().names().size()) << "every transition is seen somewhere";
}

TEST_F(GameMenus, TheGalleryShowsTheScenesFinishedSoFar) {
    loadPacks();
    beginFlow();
    // A lookup and not a stored pointer, because the gallery screen is entered twice and the items
    // of the second visit need not be those of the first.
    auto gallery = [&] {
        for (const auto& holder : flow->menuManager()->currentMenu()->menuList())
            if (auto g = std::dynamic_pointer_cast<wrenfold::menu::GallerySelectorItem>(holder->myItem())) return g;
        return std::shared_ptr<wrenfold::menu::GallerySelectorItem>();
    };
    auto viewer = [&] {
        for (const auto& holder : flow->menuManager()->currentMenu()->menuList())
            if (auto v = std::dynamic_pointer_cast<wrenfold::menu::SceneViewItem>(holder->myItem())) return v;
        return std::shared_ptr<wrenfold::menu::SceneViewItem>();
    };
    clickItem("gallery");
    ASSERT_EQ(shown(), "gallery");
    ASSERT_TRUE(gallery());
    EXPECT_EQ(gallery()->thumbLayer()->numChildren(), 0) << "nothing finished yet";
    EXPECT_FALSE(viewer()->myBitmapData());
    EXPECT_EQ(GameState::getText("galleryEmpty"), "true") << "the menu says why";
    clickItem("back");

    // The first level, then what play runs when it is won: the next level.
    GameState::set("currentMode", "interface_picture");
    auto loaded = [] { return GameState::getText("loadingNextLevel") == "false"; };
    // The flag is waited for after each setScene, so the second scene is not requested while the
    // first is still loading. Entering scene 1 raises highestSceneReached to 1, which lets scene 0
    // appear in the gallery.
    ActionManager::doAction("newGame;setScene,0");
    runUntil(loaded);
    ActionManager::doAction("setScene,1");
    runUntil(loaded);
    ASSERT_EQ(GameState::getNumber("highestSceneReached"), 1);
    ActionManager::doAction("showMenu,root");
    clickItem("gallery");
    ASSERT_EQ(shown(), "gallery");
    ASSERT_EQ(gallery()->thumbLayer()->numChildren(), 1);
    EXPECT_EQ(GameState::getText("galleryEmpty"), "false");
    auto shownPicture = viewer()->myBitmapData();
    ASSERT_TRUE(shownPicture);
    auto background = AssetLibrary::getBitmap("images/scenes/0/Background_back.png");
    ASSERT_TRUE(background);
    EXPECT_EQ(shownPicture->width(), background->width());
    EXPECT_EQ(shownPicture->height(), background->height());
    // The scene as played: its objects stand on the background.
    int differing = 0;
    // Samples one pixel in 49, so more than 20 differences stand for an area of roughly a thousand
    // pixels. The background's alpha is forced to full, so that transparency in the source picture
    // is not mistaken for an object.
    for (int y = 0; y < background->height(); y += 7)
        for (int x = 0; x < background->width(); x += 7)
            if (shownPicture->getPixel32(x, y) != (background->getPixel32(x, y) | 0xFF000000)) ++differing;
    EXPECT_GT(differing, 20);
    rt::Renderer renderer;
    runtime_->advance(100);
    rt::BitmapData frame(600, 1024, false, 0xFF000000);
    renderer.render(*stage, frame);
    // Run alone (as ctest -j does), no other test has made the folder yet.
    std::filesystem::create_directories(std::string(TEST_BINARY_DIR) + "/menus");
    EXPECT_TRUE(frame.savePNG(std::string(TEST_BINARY_DIR) + "/menus/gallery-after-a-level.png"));
}

TEST_F(GameMenus, TheCardOfEachEndScreenSaysHowThePlayEnded) {
    loadPacks();
    beginFlow();
    // Set before the screens are rendered, with values that can be recognised in the texts: 1234
    // for the score and 3 for the level.
    GameState::set("score", 1234);
    GameState::set("displayPageNumber", 3);
    const struct {
        const char* menu;
        std::vector<std::string> says;
    } cases[] = {{"won", {"Well done!", "Final score: 1234"}},  // the title too, clear of the overlays above
                 {"lose", {"Level 3", "The clock ran out", "Score: 1234"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        flow->menuManager()->renderMenu(c.menu);
        runtime_->advance(100);
        // What stands on the card between the title above it and the buttons at its foot.
        std::vector<std::string> onCard;
        for (const auto& holder : flow->menuManager()->currentMenu()->menuList()) {
            auto item = holder->myItem();
            // The holder and the item can be hidden separately, so both are asked. Items without a
            // text field have nothing to say and are passed over.
            if (!item || !holder->visible() || !item->visible() || !item->textField()) continue;
            auto b = item->getBounds(stage.get());
            // The whole box must lie between 190 and 650. A text starting at 180 is left out even
            // if most of it is on the card.
            if (b.y >= 190 && b.y + b.height <= 650) onCard.push_back(item->textField()->text());
        }
        for (const auto& line : c.says) {
            bool found = false;
            // A match inside a longer text is enough, so one text field may hold several of the
            // expected lines.
            for (const auto& text : onCard) found = found || text.find(line) != std::string::npos;
            EXPECT_TRUE(found) << "\"" << line << "\" is not on the card";
        }
    }
}

TEST_F(GameMenus, RoundCompleteStandsOnTheSceneClearOfTheBonusMessageAndTapToContinue) {
    // It shows from a round's end to the next level: first with the bonus message and its Start,
    // later with "Tap to continue" above the list. In each play menu it reads on its own, first.
    loadPacks();
    auto engine = wrenfold::hiddenObject::HiddenObjectGame::create();  // files the play element and its list
    beginFlow();
    for (const char* menu : {"interface_story", "interface_picture", "interface_shape"}) {
        SCOPED_TRACE(menu);
        flow->menuManager()->renderMenu(menu);
        runtime_->advance(100);
        // Both variables are set once the menu is up, and the advance after them gives the items
        // time to react before their visibility is read.
        GameState::set("waitingForNextLevel", "true");
        GameState::set("showBonusRoundMessage", "true");
        runtime_->advance(100);
        std::map<std::string, rt::Rectangle> at;
        std::shared_ptr<wrenfold::hiddenObject::HiddenObjectFindTheseDisplay> list;
        for (const auto& holder : flow->menuManager()->currentMenu()->menuList()) {
            auto item = holder->myItem();
            if (!item || !holder->visible() || !item->visible()) continue;
            // Stage coordinates make boxes comparable whatever their parents are. If two shown
            // holders share a name, the later one replaces the earlier.
            at[holder->name()] = item->getBounds(stage.get());
            // The list is not a menu item itself. It sits inside a game element item, so two casts
            // are needed to reach it.
            if (auto element = std::dynamic_pointer_cast<wrenfold::menu::GameElementItem>(item))
                if (auto l = std::dynamic_pointer_cast<wrenfold::hiddenObject::HiddenObjectFindTheseDisplay>(
                        element->element()))
                    list = l;
        }
        ASSERT_TRUE(at.count("waiting")) << "Round complete! is shown";
        ASSERT_TRUE(list);
        list->showContinue();
        runtime_->advance(40);
        ASSERT_TRUE(list->continuebox);
        // Filed in the same map as the menu items, so that the overlap loop below can treat it
        // like the others.
        at["Tap to continue"] = list->continuebox->getBounds(stage.get());
        // The reference stays valid while the map is used further, because inserting into a
        // std::map does not move its entries.
        const auto& line = at["waiting"];
        EXPECT_GE(line.y, 0);
        EXPECT_LE(line.y + line.height, 820) << "on the scene, above the list's panel";
        ASSERT_TRUE(at.count("bonusPanel"));
        EXPECT_LE(line.y + line.height, at["bonusPanel"].y) << "read before the bonus message that it leads to";
        for (const char* other : {"bonusPanel", "bonusText", "bonusStart", "Tap to continue"}) {
            // Checked before the lookup, since operator[] would quietly add an empty rectangle for
            // a missing name and the overlap test would then prove nothing.
            ASSERT_TRUE(at.count(other)) << other;
            EXPECT_FALSE(line.intersects(at[other]))
                << other << " at " << at[other].x << "," << at[other].y << " " << at[other].width << "x"
                << at[other].height << "; Round complete! at y " << line.y << " " << line.height;
        }
    }
}

}  // namespace
