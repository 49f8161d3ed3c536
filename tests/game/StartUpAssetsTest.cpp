/*
 * Starts the game from its preloader with the real packs and runs the loop until the main object
 * is on display. The fixture adds a stage and a domain holding the game's classes, from which the
 * preloader is built by name. The test then looks for the music and menu pictures in the asset
 * library and for load failures in the log.
 */
#include <gtest/gtest.h>

#include "GameClasses.h"
#include "RealPacksFixture.h"
#include "Main.h"
#include "Preloader.h"
#include "SoundManager.h"
#include "core/AssetLibrary.h"
#include "rt/module/ApplicationDomain.h"
#include "rt/display/Stage.h"
#include "rt/net/URLLoader.h"

namespace {

using wrenfold::core::ActionManager;
using wrenfold::core::AssetLibrary;

// The shipped configuration and the real packs of the application folder, as the wrapper starts them.
class StartUpWithRealPacks : public gametest::RealPacksFixture {
protected:
    void SetUp() override {
        RealPacksFixture::SetUp();
        stage_ = rt::Stage::create(600, 1024);
        runtime_->setStage(stage_);
        domain_ = rt::ApplicationDomain::create();
        wrenfold::registerGameClasses(*domain_);
        Preloader::setLoaderUrl("");
    }
    // The pack loader, the parts and the sound manager reference are static, so they are reset
    // here to keep them from reaching the next test.
    void TearDown() override {
        Preloader::setPackLoader(nullptr);
        Main::setParts({});
        preloader_.reset();
        stage_.reset();
        runtime_->setStage(nullptr);
        wrenfold::SoundManager::REFERENCE = nullptr;
        RealPacksFixture::TearDown();
    }
    rt::StagePtr stage_;
    rt::DomainPtr domain_;
    std::shared_ptr<Preloader> preloader_;
};

TEST_F(StartUpWithRealPacks, MainAppearsWithMusicAndMenuPictures) {
    preloader_ = std::dynamic_pointer_cast<Preloader>(domain_->getDefinition("Preloader")->construct());
    ASSERT_TRUE(preloader_);
    stage_->addChild(preloader_);
    EXPECT_TRUE(AssetLibrary::getBitmap("preloader.jpg"));
    int rounds = 0;
    runUntil([&] {
        // Sent once, at the 50th check, after 49 rounds of 10 ms.
        if (++rounds == 50) ActionManager::doAction("continue");  // when the configuration waits for the player
        return preloader_->main() && preloader_->main()->parent();
    });
    // The loop gives up quietly after its last round, so a start that never finished is caught
    // here.
    ASSERT_TRUE(preloader_->main());
    EXPECT_TRUE(preloader_->main()->parent());
    ASSERT_TRUE(wrenfold::SoundManager::REFERENCE);
    EXPECT_TRUE(AssetLibrary::getSoundAsset("music"));
    EXPECT_TRUE(AssetLibrary::getBitmap("images/menu/selectHideMode.jpg"));
    EXPECT_TRUE(AssetLibrary::getBitmap("images/thumbs/0.jpg"));
    EXPECT_FALSE(logged("could not be loaded"));
}

}  // namespace
