/*
 * Drives the module from its loading menu to the title menu over the real packs and checks what
 * each step shows. The fixture puts a stage on the runtime, registers the game's classes in a
 * domain and builds the preloader out of that domain. Control then passes through the "continue"
 * action, after which frames run until the level flow has a menu up. Part of the state is static,
 * so tear-down has to clear it, and a save slot has to be written before the preloader is shown.
 */
#include <gtest/gtest.h>

#include "GameClasses.h"
#include "RealPacksFixture.h"
#include "Main.h"
#include "Preloader.h"
#include "SoundManager.h"
#include "core/AssetLibrary.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "menu/MenuItem.h"
#include "menu/MenuItemBase.h"
#include "menu/MenuScreen.h"
#include "menu/MenuScreenManager.h"
#include "rt/module/ApplicationDomain.h"
#include "rt/display/Stage.h"
#include "rt/input/InputDispatcher.h"
#include "rt/net/URLLoader.h"
#include "rt/storage/SharedObject.h"

namespace {

using wrenfold::core::ActionManager;
using wrenfold::core::AssetLibrary;
using wrenfold::core::GameManager;

// The module's own start-up wiring with the real packs: preloader menu, "continue", the packs, the
// level flow and its title menu.
class GameStart : public gametest::RealPacksFixture {
protected:
    void SetUp() override {
        RealPacksFixture::SetUp();
        stage = rt::Stage::create(600, 1024);
        runtime_->setStage(stage);
        domain = rt::ApplicationDomain::create();
        wrenfold::registerGameClasses(*domain);
        Preloader::setLoaderUrl("");
    }
    // Undoes the set-up in reverse. The preloader is null when a test stopped before
    // showPreloader, hence the first check. The pack loader, the parts and the sound manager's
    // reference are static and would otherwise reach the next test in the same process.
    void TearDown() override {
        if (preloader && preloader->parent()) stage->removeChild(preloader);
        preloader.reset();
        Preloader::setPackLoader(nullptr);
        Main::setParts({});
        wrenfold::SoundManager::REFERENCE = nullptr;
        stage.reset();
        runtime_->setStage(nullptr);
        RealPacksFixture::TearDown();
    }

    // The preloader made as the host makes it, put on the stage and given its first frame.
    void showPreloader() {
        // The cast is unchecked: it relies on the "Preloader" definition in the domain building a
        // Preloader.
        preloader = std::static_pointer_cast<Preloader>(domain->getDefinition("Preloader")->construct({}));
        stage->addChild(preloader);
        runtime_->advance(100);
    }
    // "continue" run, and the level flow once it shows its first menu (null if it never does).
    std::shared_ptr<GameManager> continueToTheFlow() {
        ActionManager::doAction("continue");
        std::shared_ptr<GameManager> flow;
        // REFERENCE is weak and is locked anew on each pass. While there is no flow the lock gives
        // null and the chain of tests stops there. The result is kept in the outer variable, so
        // the flow stays alive for the caller.
        runUntil([&] {
            flow = GameManager::REFERENCE.lock();
            return flow && flow->menuManager() && flow->menuManager()->currentMenu();
        });
        return flow && flow->menuManager()->currentMenu() ? flow : nullptr;
    }

    std::shared_ptr<rt::Stage> stage;
    std::shared_ptr<rt::ApplicationDomain> domain;
    std::shared_ptr<Preloader> preloader;
};

TEST_F(GameStart, ContinueLeadsFromTheLoadingMenuToTheTitleMenu) {
    showPreloader();
    auto loading = preloader->screen();
    ASSERT_TRUE(loading && loading->currentMenu());
    EXPECT_EQ(loading->currentMenu()->renderData().attr("id"), "preloader");
    EXPECT_TRUE(loading->currentMenu()->menuList().front()->myItem()->numChildren() > 0)
        << "the loading picture comes with the module";
    // A handler for "showMenu" serves as the sign that the level flow exists: absent here, present
    // once the title is up.
    EXPECT_FALSE(ActionManager::hasHandlers("showMenu")) << "the level flow has not begun";

    auto flow = continueToTheFlow();
    ASSERT_TRUE(flow);
    auto title = flow->menuManager()->currentMenu();
    EXPECT_EQ(title->renderData().attr("id"), "root");
    EXPECT_GT(title->menuList().front()->myItem()->numChildren(), 0) << "the title picture of the menu pack";
    EXPECT_FALSE(loading->parent()) << "the loading menu is gone";
    EXPECT_TRUE(ActionManager::hasHandlers("showMenu"));
    EXPECT_EQ(wrenfold::core::GameState::getNumber("totalScenes"), wrenfold::core::GameData::totalScenes());
}

// The title offers "Continue" only when a level to go back to was saved; otherwise the button stays
// in its place, dimmed, and a click on it does nothing. A stored value that is no number counts as
// nothing saved.
struct SavedContinue {
    // Also the last part of the generated test name, so it may hold letters and digits but no
    // spaces and must differ from row to row.
    const char* what;
    rt::Value savedLevel;  // undefined: no slot written
    bool offered;
};

class TitleContinue : public GameStart, public ::testing::WithParamInterface<SavedContinue> {};

TEST_P(TitleContinue, IsOfferedOnlyWhenALevelWasSaved) {
    const SavedContinue& c = GetParam();
    if (!c.savedLevel.isUndefined()) {
        // The slot name is "saveState" followed by the game name. It is flushed before the
        // preloader exists, so start-up finds it like a save from an earlier run.
        auto slot = rt::SharedObject::getLocal("saveStatelarkspurquest");
        slot->data()->set("savedLevel", c.savedLevel);
        slot->data()->set("currentMode", "interface_story");
        ASSERT_EQ(slot->flush(), "flushed");
    }
    showPreloader();
    auto flow = continueToTheFlow();
    ASSERT_TRUE(flow);
    runtime_->advance(100);  // the items' state step has run
    auto title = flow->menuManager()->currentMenu();
    ASSERT_EQ(title->renderData().attr("id"), "root");
    std::shared_ptr<wrenfold::menu::MenuItemBase> button;
    int seen = 0;
    for (const auto& item : title->menuList()) {
        const auto& data = item->myItem()->myData();
        if (data.attr("name") == "continue") button = item->myItem();
        // Two items share this place in the menu: the button, known by its name, and the static
        // panel, known by its y, which is compared as text.
        if (data.attr("name") == "continue" || (data.attr("type") == "static" && data.attr("y") == "530")) {
            ++seen;
            EXPECT_TRUE(item->myItem()->visible()) << data.attr("type") << ": the menu keeps its layout";
        }
    }
    EXPECT_EQ(seen, 2) << "the button and its panel";
    ASSERT_TRUE(button);
    EXPECT_EQ(button->active(), c.offered);
    if (!c.offered) {
        // Sends a whole click through the input path. The bounds are taken in stage coordinates
        // because that is the space the dispatcher's points are in.
        rt::InputDispatcher input(stage);
        auto b = button->getBounds(stage.get());
        rt::Point p{b.x + b.width / 2, b.y + b.height / 2};
        input.pointerMove(p);
        input.pointerDown(p);
        input.pointerUp(p);
        runtime_->advance(100);
        EXPECT_EQ(wrenfold::core::GameState::getText("gameInProgress"), "false") << "no run begins";
        // Fires the action directly, past the dimmed button, so the action itself must refuse as
        // well.
        ActionManager::doAction("continueGame");
        EXPECT_EQ(wrenfold::core::GameState::getText("gameInProgress"), "false") << "no run begins";
        EXPECT_EQ(flow->menuManager()->currentMenu()->renderData().attr("id"), "root");
    }
}

// Level 0 is a real saved level, so an offer decided by "greater than zero" would fail the third
// row. The text "soon" turns into NaN in the numeric savedLevel, which is also what an unsaved
// game reads.
INSTANTIATE_TEST_SUITE_P(Saves, TitleContinue,
                         ::testing::Values(SavedContinue{"nothing", rt::Value(), false},
                                           SavedContinue{"level1", rt::Value(1), true},
                                           SavedContinue{"level0", rt::Value(0), true},
                                           SavedContinue{"notANumber", rt::Value("soon"), false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
