/*
 * Plays sounds through action strings or direct calls on the manager, then reads the outcome from
 * the mixer's count of active channels and from the manager's channels and volumes. The fixture
 * gives each test a new manager and four sounds made of silence, so nothing depends on asset
 * files. Tests move the runtime's clock by hand, which lets fades, pauses and natural endings be
 * checked at chosen milliseconds. The switches and the music volume go through the shared game
 * state.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "SoundManager.h"
#include "SoundTestSupport.h"
#include "core/ActionManager.h"
#include "core/AssetLibrary.h"
#include "core/GameState.h"
#include "rt/display/BitmapData.h"
#include "rt/core/Error.h"
#include "rt/sound/SoundMixer.h"

namespace {

using wrenfold::SoundManager;
using wrenfold::core::ActionManager;
using wrenfold::core::AssetLibrary;
using wrenfold::core::GameState;

class SoundManagerTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        rt::SoundMixer::select(rt::SoundMixer::Kind::Silent);
        AssetLibrary::registerSoundAsset("music", gametest::makeSound(4000, "music"));
        AssetLibrary::registerSoundAsset("sounds/click.mp3", gametest::makeSound(300));
        // The length matters: the story must outlast a pause at 2000 ms, yet end within the 7500
        // ms that the loop test advances.
        AssetLibrary::registerSoundAsset("sounds/story.mp3", gametest::makeSound(5000));
        AssetLibrary::registerSoundAsset("sounds/tick.mp3", gametest::makeSound(500));
        manager_ = SoundManager::create();
    }
    // The static reference is cleared along with the fixture's own pointer, so that no test meets
    // the manager of the one before.
    void TearDown() override {
        rt::SoundMixer::stopAll();
        SoundManager::REFERENCE = nullptr;
        manager_.reset();
        GameFixture::TearDown();
    }
    std::shared_ptr<SoundManager> manager_;
};

TEST_F(SoundManagerTest, EffectsAreOffOnlyWhenTheSwitchIsExactlyFalse) {
    struct Case {
        const char* value;  // nullptr: never set
        bool plays;
    } cases[] = {{nullptr, true}, {"true", true}, {"", true},
                 {"False", true}, {"no", true},   {"false", false}};
    for (const auto& c : cases) {
        // Time stands still between cases, so channels left from one case would add to the count
        // of the next.
        rt::SoundMixer::stopAll();
        GameState::reset();
        if (c.value) GameState::set("soundsOn", c.value);
        ActionManager::doAction("playSound,sounds/click.mp3");
        ActionManager::doAction("playSoundSingleChannel,sounds/story.mp3");
        // Two channels when effects are on: one from playSound, one from the single channel.
        EXPECT_EQ(rt::SoundMixer::activeChannels(), c.plays ? 2 : 0) << (c.value ? c.value : "unset");
    }
    // Music ignores the effects switch.
    GameState::set("soundsOn", "false");
    ActionManager::doAction("playMusic,music");
    // The last case left no channel playing, so the one counted here is the music.
    EXPECT_EQ(rt::SoundMixer::activeChannels(), 1);
}

TEST_F(SoundManagerTest, MusicFadesInToItsVolumeOverOneSecondAfterEachStart) {
    GameState::set("musicVolume", ".6");
    manager_->playMusic();
    ASSERT_TRUE(manager_->musicChannel());
    EXPECT_DOUBLE_EQ(manager_->musicChannel()->soundTransform().volume, 0);
    runtime_->advance(500);
    // Half of the one-second fade to 0.6 gives 0.3; the tolerance of 0.03 is worth 50 ms of
    // fading.
    EXPECT_NEAR(manager_->musicVolume(), 0.3, 0.03);
    // 1100 ms in all is past the end of the fade, so the volume must now be exact.
    runtime_->advance(600);
    EXPECT_DOUBLE_EQ(manager_->musicVolume(), 0.6);
    EXPECT_DOUBLE_EQ(manager_->musicChannel()->soundTransform().volume, 0.6);

    // "resumeMusic" has the level flow's handler too in the game; either start restarts from 0.
    auto first = manager_->musicChannel();
    // This takes the 4000 ms tune to about 2100 ms, so a position near 0 afterwards proves a
    // restart and not a continuation.
    runtime_->advance(1000);
    ActionManager::doAction("resumeMusic");
    EXPECT_NE(manager_->musicChannel(), first);
    EXPECT_FALSE(first->playing());
    EXPECT_NEAR(manager_->musicChannel()->position(), 0, 1);
    EXPECT_DOUBLE_EQ(manager_->musicVolume(), 0);
    runtime_->advance(1100);
    EXPECT_DOUBLE_EQ(manager_->musicVolume(), 0.6);
    EXPECT_EQ(rt::SoundMixer::activeChannels(), 1);
}

TEST_F(SoundManagerTest, UnknownMusicNameLeavesTheGameSilentAndStaysChosen) {
    ActionManager::doAction("playMusic,music");
    // The old tune stops although nothing can take its place. The unknown name is kept, so
    // resumeMusic stays silent too and does not go back to the earlier tune.
    ActionManager::doAction("playMusic,noSuchTune");
    EXPECT_EQ(rt::SoundMixer::activeChannels(), 0);
    ActionManager::doAction("resumeMusic");
    EXPECT_EQ(rt::SoundMixer::activeChannels(), 0);
    EXPECT_EQ(manager_->currentMusic(), "noSuchTune");
}

TEST_F(SoundManagerTest, SingleChannelPausedAtTwoSecondsResumesFromThere) {
    ActionManager::doAction("playSoundSingleChannel,sounds/story.mp3");
    runtime_->advance(2000);
    ActionManager::doAction("pauseSingleSound");
    EXPECT_NEAR(manager_->singleSoundIndex(), 2000, 40);
    EXPECT_EQ(rt::SoundMixer::activeChannels(), 0);
    // The position must hold while paused: resuming gives about 2000 ms, not 3000.
    runtime_->advance(1000);
    ActionManager::doAction("resumeSingleSound");
    EXPECT_NEAR(manager_->singleSoundChannel()->position(), 2000, 40);
    // The play screen resumes twice: still one channel.
    ActionManager::doAction("resumeSingleSound");
    EXPECT_EQ(rt::SoundMixer::activeChannels(), 1);
    // From 2000 ms the 5000 ms story has 3000 left, so it ends by itself here. A resume after that
    // must not play it again.
    runtime_->advance(3100);
    EXPECT_FALSE(manager_->playingSingleSound());
    ActionManager::doAction("resumeSingleSound");
    EXPECT_EQ(rt::SoundMixer::activeChannels(), 0);
}

TEST_F(SoundManagerTest, StopSoundsEndsOnlyTheLoop) {
    manager_->playLoop("sounds/tick.mp3");
    ActionManager::doAction("playSoundSingleChannel,sounds/story.mp3");
    // The tick lasts 500 ms, so it has to repeat to be still fading in by now.
    runtime_->advance(7500);
    EXPECT_NEAR(manager_->loopVolume(), 0.4, 0.03);  // half of the 15 s fade to 0.8
    ActionManager::doAction("stopSounds");
    EXPECT_FALSE(manager_->loopChannel()->playing());
    EXPECT_EQ(rt::SoundMixer::activeChannels(), 0);  // the 5 s story ended on its own
    // Passing false skips the slow fade from silence: the loop is at 0.2 as soon as it starts.
    manager_->playLoop("sounds/tick.mp3", false);
    EXPECT_DOUBLE_EQ(manager_->loopChannel()->soundTransform().volume, 0.2);
    // Started anew because the first story has ended; this one is still playing when stopSounds
    // comes and must be spared.
    ActionManager::doAction("playSoundSingleChannel,sounds/story.mp3");
    ActionManager::doAction("stopSounds");
    EXPECT_TRUE(manager_->singleSoundChannel()->playing());
}

TEST_F(SoundManagerTest, SuspendStopsMusicAndLoopAndHoldsBackEffects) {
    manager_->playMusic();
    manager_->playLoop("sounds/tick.mp3");
    manager_->suspendAudio();
    EXPECT_EQ(rt::SoundMixer::activeChannels(), 0);
    // An effect asked for while suspended is dropped, not queued: after the resume only the music
    // is counted.
    ActionManager::doAction("playSound,sounds/click.mp3");
    EXPECT_EQ(rt::SoundMixer::activeChannels(), 0);
    manager_->resumeAudio();
    EXPECT_EQ(rt::SoundMixer::activeChannels(), 1);  // the music again, not the loop
    EXPECT_TRUE(manager_->musicChannel()->playing());
}

TEST_F(SoundManagerTest, MusicSwitchOffSilencesNewStartsOnly) {
    manager_->playMusic();
    GameState::set("musicOn", "false");
    manager_->playMusic();  // off: nothing stops, nothing starts
    EXPECT_TRUE(manager_->musicChannel()->playing());
    // muteTest toggles the mixer's overall volume, not that of one channel; the second call brings
    // it back to 1.
    ActionManager::doAction("muteTest");
    EXPECT_DOUBLE_EQ(rt::SoundMixer::soundTransform().volume, 0);
    ActionManager::doAction("muteTest");
    EXPECT_DOUBLE_EQ(rt::SoundMixer::soundTransform().volume, 1);
}

}  // namespace

namespace {

TEST_F(SoundManagerTest, ASoundNameHoldingAPictureIsAnErrorForTheCaller) {
    AssetLibrary::registerBitmap("images/menu/panel.png", std::make_shared<rt::BitmapData>(2, 2));
    // The error must pass through doAction to whoever sent the action, and no channel may be left
    // behind.
    EXPECT_THROW(ActionManager::doAction("playSound,images/menu/panel.png"), rt::Error);
    EXPECT_EQ(rt::SoundMixer::activeChannels(), 0);
}

}  // namespace
