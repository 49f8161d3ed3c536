// The game's own menus over the real packs with the hidden-object engine made as start-up makes
// it, a stage and pointer input: levels are played by tapping objects where the scene XML puts them.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "RealPacksFixture.h"
#include "SoundManager.h"
#include "core/ActionManager.h"
#include "core/AssetLibrary.h"
#include "core/GameManager.h"
#include "hiddenObject/HiddenObjectDisplayItem.h"
#include "hiddenObject/HiddenObjectFindTheseDisplay.h"
#include "hiddenObject/HiddenObjectGame.h"
#include "hiddenObject/HiddenObjectInterface.h"
#include "hiddenObject/HiddenObjectItem.h"
#include "hiddenObject/SceneTextEffect.h"
#include "menu/MenuItem.h"
#include "menu/MenuItemBase.h"
#include "menu/MenuScreen.h"
#include "menu/MenuScreenManager.h"
#include "playerUnique/InitMainAssets.h"
#include "playerUnique/InitPreloaderAssets.h"
#include "transitions/TransitionManager.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Renderer.h"
#include "rt/display/Stage.h"
#include "rt/input/InputDispatcher.h"

namespace gametest {

class PlayFixture : public RealPacksFixture {
protected:
    using GameState = wrenfold::core::GameState;
    using ActionManager = wrenfold::core::ActionManager;

    void SetUp() override {
        RealPacksFixture::SetUp();
        GameState::init();
        for (const auto& var : wrenfold::core::DataXML::presetGameVars().children("gameVar"))
            GameState::setFromConfig(var.attr("varName"), var.attr("varValue"));
        GameState::set("skipTranslations", "true");
        stage = rt::Stage::create(600, 1024);
        runtime_->setStage(stage);
        input = std::make_unique<rt::InputDispatcher>(stage);
    }
    void TearDown() override {
        game.reset();
        flow.reset();
        input.reset();
        stage.reset();
        runtime_->setStage(nullptr);
        wrenfold::SoundManager::REFERENCE = nullptr;
        RealPacksFixture::TearDown();
    }
    // The packs, the level flow and the engine, in start-up's order.
    void start() {
        wrenfold::playerUnique::InitPreloaderAssets preloaderAssets;
        wrenfold::playerUnique::InitMainAssets mainAssets;
        wrenfold::SoundManager::create();
        int arrived = 0;
        wrenfold::core::AssetLibrary::loadAssetSWF("audioEmbed.mod", [&] { ++arrived; });
        wrenfold::core::AssetLibrary::loadAssetSWF("menuEmbed.mod", [&] { ++arrived; });
        runUntil([&] { return arrived == 2; });
        ASSERT_EQ(arrived, 2);
        flow = wrenfold::core::GameManager::create();
        stage->addChild(flow);
        flow->begin();
        game = wrenfold::hiddenObject::HiddenObjectGame::create();
        stage->addChild(game);
        ho = game->hoInterface;
    }
    std::string shown() const {
        auto screen = flow->menuManager()->currentMenu();
        return screen ? screen->renderData().attr("id") : "";
    }
    /// Waits, as a player does, for the transition of a change of screens to end (bounded).
    void settle() {
        auto layer = flow->menuManager()->transitionLayer();
        for (int i = 0; i < 200 && layer && layer->isRunning(); ++i) runtime_->advance(1000.0 / 30);
    }
    void clickAt(rt::Point p) {
        input->pointerMove(p);
        input->pointerDown(p);
        input->pointerUp(p);
    }
    // Clicks the centre of the shown screen's item of that holder name; false when it is not shown.
    bool clickItem(const std::string& name) {
        settle();
        for (const auto& holder : flow->menuManager()->currentMenu()->menuList())
            if (holder->name() == name && holder->myItem() && holder->myItem()->visible()) {
                auto b = holder->myItem()->getBounds(stage.get());
                clickAt({b.x + b.width / 2, b.y + b.height / 2});
                return true;
            }
        return false;
    }
    // Starts a new game at `level` in a play mode as the level select does, and waits for its screen.
    void enter(const std::string& mode, int level = 0) {
        GameState::set("currentMode", mode);
        ActionManager::doAction("newGame");
        ActionManager::doAction("setScene," + std::to_string(level));
        runUntil([&] { return shown() == mode && GameState::getText("loadingNextLevel") == "false"; });
        ASSERT_EQ(shown(), mode);
        runtime_->advance(40);
    }
    // Where the scene XML puts an object's picture: its centre, on the stage.
    rt::Point stagePointOf(const rt::XmlNode& entry) {
        auto picture = wrenfold::core::AssetLibrary::getBitmap(entry.attr("source"));
        double w = picture ? picture->width() : 0, h = picture ? picture->height() : 0;
        rt::Point local{rt::parseNumber(entry.attr("x")) + w / 2, rt::parseNumber(entry.attr("y")) + h / 2};
        return ho->itemSprite->localToGlobal(local);
    }
    // The scene entries the list asks for now, each once.
    std::vector<rt::XmlNode> listed() {
        std::vector<rt::XmlNode> out;
        for (auto& entry : ho->itemFindDisplay->itemList)
            if (std::find(out.begin(), out.end(), entry->myData) == out.end()) out.push_back(entry->myData);
        return out;
    }
    int tapListed(int most = 1000) {
        int tapped = 0;
        for (auto& entry : listed()) {
            if (tapped == most) break;
            bool open = false;
            for (auto& item : ho->currentItems)
                if (item->myData == entry && item->active) open = true;
            if (!open) continue;
            clickAt(stagePointOf(entry));
            ++tapped;
        }
        return tapped;
    }
    // Plays the level on screen to its continue tap: the story's start, every round's objects,
    // the bonus message's button; bounded.
    void playToContinue(const std::string& bonusPicture = "") {
        for (int step = 0; step < 3000 && !ho->tapToContinue; ++step) {
            if (GameState::getText("showStoryText") == "true") clickItem("storyStart");
            if (GameState::getText("showBonusRoundMessage") == "true") {
                if (!bonusPicture.empty()) {
                    runtime_->advance(40);
                    savePicture("play", bonusPicture);
                }
                ASSERT_TRUE(clickItem("bonusStart"));
            }
            if (ho->acceptTaps && !ho->levelEnded()) tapListed();
            runtime_->advance(100);
        }
        ASSERT_TRUE(ho->tapToContinue) << "level " << GameState::getText("currentLevel") << " did not end";
    }
    void savePicture(const std::string& folder, const std::string& name) {
        std::string dir = std::string(TEST_BINARY_DIR) + "/" + folder;
        std::filesystem::create_directories(dir);
        rt::Renderer renderer;
        rt::BitmapData frame(600, 1024, false, 0xFF000000);
        renderer.render(*stage, frame);
        EXPECT_TRUE(frame.savePNG(dir + "/" + name + ".png"));
    }

    std::shared_ptr<rt::Stage> stage;
    std::unique_ptr<rt::InputDispatcher> input;
    std::shared_ptr<wrenfold::core::GameManager> flow;
    std::shared_ptr<wrenfold::hiddenObject::HiddenObjectGame> game;
    std::shared_ptr<wrenfold::hiddenObject::HiddenObjectInterface> ho;
};

}  // namespace gametest
