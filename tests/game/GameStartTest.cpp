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
#include "rt/net/URLLoader.h"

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

    std::shared_ptr<rt::Stage> stage;
    std::shared_ptr<rt::ApplicationDomain> domain;
    std::shared_ptr<Preloader> preloader;
};

TEST_F(GameStart, ContinueLeadsFromTheLoadingMenuToTheTitleMenu) {
    preloader = std::static_pointer_cast<Preloader>(domain->getDefinition("Preloader")->construct({}));
    stage->addChild(preloader);
    runtime_->advance(100);
    auto loading = preloader->screen();
    ASSERT_TRUE(loading && loading->currentMenu());
    EXPECT_EQ(loading->currentMenu()->renderData().attr("id"), "preloader");
    EXPECT_TRUE(loading->currentMenu()->menuList().front()->myItem()->numChildren() > 0)
        << "the loading picture comes with the module";
    EXPECT_FALSE(ActionManager::hasHandlers("showMenu")) << "the level flow has not begun";

    ActionManager::doAction("continue");
    std::shared_ptr<GameManager> flow;
    runUntil([&] {
        flow = GameManager::REFERENCE.lock();
        return flow && flow->menuManager() && flow->menuManager()->currentMenu();
    });
    ASSERT_TRUE(flow && flow->menuManager()->currentMenu());
    auto title = flow->menuManager()->currentMenu();
    EXPECT_EQ(title->renderData().attr("id"), "root");
    EXPECT_GT(title->menuList().front()->myItem()->numChildren(), 0) << "the title picture of the menu pack";
    EXPECT_FALSE(loading->parent()) << "the loading menu is gone";
    EXPECT_TRUE(ActionManager::hasHandlers("showMenu"));
    EXPECT_EQ(wrenfold::core::GameState::getNumber("totalScenes"), wrenfold::core::GameData::totalScenes());
}

}  // namespace
