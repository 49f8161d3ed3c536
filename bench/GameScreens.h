// The screens a player sees, built by the game itself over the shipped packs: the title menu and the
// three play screens (mask, zoom, texts, the list of objects), on the manual clock, with pointer input.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SoundManager.h"
#include "core/ActionManager.h"
#include "core/AssetLibrary.h"
#include "core/DataXML.h"
#include "core/GameManager.h"
#include "core/GameState.h"
#include "hiddenObject/HiddenObjectDisplayItem.h"
#include "hiddenObject/HiddenObjectFindTheseDisplay.h"
#include "hiddenObject/HiddenObjectGame.h"
#include "hiddenObject/HiddenObjectInterface.h"
#include "hiddenObject/HiddenObjectItem.h"
#include "menu/MenuItem.h"
#include "menu/MenuItemBase.h"
#include "menu/MenuScreen.h"
#include "menu/MenuScreenManager.h"
#include "playerUnique/InitMainAssets.h"
#include "playerUnique/InitPreloaderAssets.h"
#include "rt/core/ClassState.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/BitmapData.h"
#include "rt/display/DisplayObjectContainer.h"
#include "rt/display/Renderer.h"
#include "rt/display/Stage.h"
#include "rt/input/InputDispatcher.h"
#include "rt/net/URLLoader.h"
#include "rt/text/TextField.h"
#include "transitions/TransitionManager.h"

namespace benchgame {

namespace fs = std::filesystem;

// The calling thread's CPU time, in microseconds.
inline double threadCpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

class GameScreens {
public:
    using GameState = wrenfold::core::GameState;

    GameScreens() {
        storage_ = (fs::temp_directory_path() / ("screens-" + std::to_string(getpid()))).string();
        fs::create_directories(storage_);
        // The loop goes on while the workers decode, as under the real clock a player has.
        runtime = std::make_unique<rt::Runtime>(rt::Runtime::Options{.manualClock = true,
                                                                     .seed = 7,
                                                                     .storageDir = storage_,
                                                                     .applicationDir = APP_DIR,
                                                                     .waitForWorkers = false});
        rt::resetClassState();
        sink_ = rt::addLogSink([](rt::LogLevel, std::string_view, std::string_view) {});
        GameState::set("gameName", "larkspurquest");
        GameState::init();
        for (const auto& var : wrenfold::core::DataXML::presetGameVars().children("gameVar"))
            GameState::setFromConfig(var.attr("varName"), var.attr("varValue"));
        stage = rt::Stage::create(600, 1024);
        runtime->setStage(stage);
        input = std::make_unique<rt::InputDispatcher>(stage);
        wrenfold::playerUnique::InitPreloaderAssets preloaderAssets;
        wrenfold::playerUnique::InitMainAssets mainAssets;
        wrenfold::SoundManager::create();
        int arrived = 0;
        wrenfold::core::AssetLibrary::loadAssetSWF("audioEmbed.mod", [&] { ++arrived; });
        wrenfold::core::AssetLibrary::loadAssetSWF("menuEmbed.mod", [&] { ++arrived; });
        runUntil([&] { return arrived == 2; });
        flow = wrenfold::core::GameManager::create();
        stage->addChild(flow);
        flow->begin();
        game = wrenfold::hiddenObject::HiddenObjectGame::create();
        stage->addChild(game);
        ho = game->hoInterface;
        settle();
        render();
    }
    ~GameScreens() {
        game.reset();
        flow.reset();
        ho.reset();
        input.reset();
        stage.reset();
        runtime->setStage(nullptr);
        wrenfold::SoundManager::REFERENCE = nullptr;
        rt::resetClassState();
        rt::removeLogSink(sink_);
        runtime.reset();
        std::error_code ec;
        fs::remove_all(storage_, ec);
    }
    GameScreens(const GameScreens&) = delete;
    GameScreens& operator=(const GameScreens&) = delete;

    double frameMs() const { return 1000.0 / runtime->frameRate(); }
    template <typename F>
    void runUntil(F done) {
        for (int i = 0; i < 4000 && !done(); ++i) {
            rt::URLLoader::waitForNetwork(20);
            runtime->advance(10);
            if (!done()) waitForWorkers();
        }
    }
    std::string shown() const {
        auto screen = flow->menuManager()->currentMenu();
        return screen ? screen->renderData().attr("id") : "";
    }
    bool transitionRunning() const {
        auto layer = flow->menuManager()->transitionLayer();
        return layer && layer->isRunning();
    }
    void settle() {
        for (int i = 0; i < 400 && transitionRunning(); ++i) frame();
    }
    void render() { renderer.render(*stage, picture); }
    // Real time for the workers between frames while a pack decodes: the loop's frames are quicker
    // than a player's, which come every 33 ms.
    static void waitForWorkers() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
    // One frame of the loop as the application runs it: timers and the enter-frame broadcast, the
    // look under the pointer, then the drawing. Returns its CPU time in microseconds.
    double frame() {
        double t0 = threadCpuUs();
        rt::URLLoader::waitForNetwork(0);
        runtime->advance(frameMs());
        input->refresh();
        render();
        return threadCpuUs() - t0;
    }
    // Starts a new game at `level` in a play mode ("interface_story", "interface_picture",
    // "interface_shape") as the level select does; each frame's CPU time goes to `frames`.
    void enter(const std::string& mode, int level = 0, std::vector<double>* frames = nullptr) {
        GameState::set("currentMode", mode);
        wrenfold::core::ActionManager::doAction("newGame");
        wrenfold::core::ActionManager::doAction("setScene," + std::to_string(level));
        for (int i = 0; i < 4000 && !(shown() == mode && GameState::getText("loadingNextLevel") == "false");
             ++i) {
            rt::URLLoader::waitForNetwork(5);
            double us = frame();
            if (frames) frames->push_back(us);
            waitForWorkers();
        }
        settle();
        // The objects' fade-in and the story's start button.
        for (int i = 0; i < 90; ++i) {
            double us = frame();
            if (frames) frames->push_back(us);
        }
        if (GameState::getText("showStoryText") == "true") clickItem("storyStart");
        for (int i = 0; i < 30; ++i) frame();
    }
    void clickAt(rt::Point p) {
        input->pointerMove(p);
        input->pointerDown(p);
        input->pointerUp(p);
    }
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
    rt::Point stagePointOf(const rt::XmlNode& entry) {
        auto pic = wrenfold::core::AssetLibrary::getBitmap(entry.attr("source"));
        double w = pic ? pic->width() : 0, h = pic ? pic->height() : 0;
        rt::Point local{rt::parseNumber(entry.attr("x")) + w / 2, rt::parseNumber(entry.attr("y")) + h / 2};
        return ho->itemSprite->localToGlobal(local);
    }
    // Taps one object the list asks for; false when none is open.
    bool tapOneListed() {
        for (auto& shownEntry : ho->itemFindDisplay->itemList)
            for (auto& item : ho->currentItems)
                if (item->myData == shownEntry->myData && item->active) {
                    clickAt(stagePointOf(item->myData));
                    return true;
                }
        return false;
    }
    // Plays the level on screen to its continue tap, a frame at a time; each frame's CPU time goes
    // to `frames`.
    void playToContinue(std::vector<double>& frames) {
        for (int step = 0; step < 6000 && !ho->tapToContinue; ++step) {
            if (GameState::getText("showStoryText") == "true") clickItem("storyStart");
            if (GameState::getText("showBonusRoundMessage") == "true") clickItem("bonusStart");
            // A tap every third of a second, as a quick player.
            if (step % 10 == 0 && ho->acceptTaps && !ho->levelEnded()) tapOneListed();
            frames.push_back(frame());
        }
    }
    // A scene object in the middle of the list of those shown (not the background).
    std::shared_ptr<wrenfold::hiddenObject::HiddenObjectItem> middleObject() const {
        std::vector<std::shared_ptr<wrenfold::hiddenObject::HiddenObjectItem>> shownItems;
        for (const auto& item : ho->currentItems)
            if (item->visible() && item->myBitmap) shownItems.push_back(item);
        return shownItems.empty() ? nullptr : shownItems[shownItems.size() / 2];
    }
    // The text field showing the clock.
    std::shared_ptr<rt::TextField> clockText() const {
        std::string want = GameState::getText("timeDisplay");
        std::shared_ptr<rt::TextField> found;
        std::function<void(const rt::DisplayObjectPtr&)> walk = [&](const rt::DisplayObjectPtr& n) {
            if (found || !n->visible()) return;
            if (auto tf = std::dynamic_pointer_cast<rt::TextField>(n); tf && tf->text() == want) found = tf;
            if (auto* c = n->asContainer())
                for (const auto& k : c->children()) walk(k);
        };
        walk(stage);
        return found;
    }

    std::unique_ptr<rt::Runtime> runtime;
    std::shared_ptr<rt::Stage> stage;
    std::unique_ptr<rt::InputDispatcher> input;
    std::shared_ptr<wrenfold::core::GameManager> flow;
    std::shared_ptr<wrenfold::hiddenObject::HiddenObjectGame> game;
    std::shared_ptr<wrenfold::hiddenObject::HiddenObjectInterface> ho;
    rt::Renderer renderer;
    rt::BitmapData picture{600, 1024, false, 0xFF000000};

private:
    std::string storage_;
    int sink_ = 0;
};

}  // namespace benchgame
