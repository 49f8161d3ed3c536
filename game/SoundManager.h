// All of the game's sound: the music (looped, faded in), one looping effect, one pausable single
// channel and fire-and-forget effects. Sounds are found by name in the asset library.
#pragma once

#include <memory>
#include <string>

#include "core/ActionRegistrations.h"
#include "rt/sound/Sound.h"
#include "rt/sound/SoundChannel.h"

namespace wrenfold {

class SoundManager : public std::enable_shared_from_this<SoundManager> {
public:
    /// Makes the manager, sets REFERENCE and registers its actions.
    static std::shared_ptr<SoundManager> create();
    ~SoundManager();
    static std::shared_ptr<SoundManager> REFERENCE;

    void playSound(const std::string& name);
    void playSingleSound(const std::string& name);
    void stopSingleChannel();
    void pauseSingleSound();
    void resumeSingleSound();
    void playMusic();
    void playMusicAction(const std::string& name);
    void stopMusic();
    void stopSounds();
    void playLoop(const std::string& name, bool fade = true);
    void stopLoop();
    void muteTest();
    void suspendAudio();
    void resumeAudio();

    // State, as the play screen and tests read it.
    double musicVolume() const { return musicVolume_; }
    double loopVolume() const { return loopVolume_; }
    const std::string& currentMusic() const { return currentMusic_; }
    bool playingSingleSound() const { return playingSingleSound_; }
    bool audioSuspended() const { return audioSuspended_; }
    double singleSoundIndex() const { return singleSoundIndex_; }
    const rt::SoundChannelPtr& musicChannel() const { return musicChannel_; }
    const rt::SoundChannelPtr& loopChannel() const { return loopChannel_; }
    const rt::SoundChannelPtr& singleSoundChannel() const { return singleSoundChannel_; }

    /// Whether effects / music are on: off only when the game variable is exactly "false".
    static bool soundsOn();
    static bool musicOn();

private:
    SoundManager() = default;
    void registerActions();
    /// Moves `volume` linearly from 0 to `target` over `ms` on the runtime's frames.
    struct Fade;
    void startFade(std::unique_ptr<Fade>& slot, rt::SoundChannelPtr channel, double* volume, double target,
                   double ms);
    void stopFade(std::unique_ptr<Fade>& slot);
    void listenForSingleComplete();
    void onSingleComplete(const rt::SoundChannel* channel);

    rt::SoundChannelPtr musicChannel_, loopChannel_, singleSoundChannel_;
    std::string currentMusic_ = "music";
    double musicVolume_ = 0;
    double loopVolume_ = 0;
    rt::SoundPtr singleSound_;
    double singleSoundIndex_ = 0;
    bool playingSingleSound_ = false;
    bool audioSuspended_ = false;
    std::unique_ptr<Fade> musicFade_, loopFade_;
    core::ActionRegistrations actions_;
};

}  // namespace wrenfold
