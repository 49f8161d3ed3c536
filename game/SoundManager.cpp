/*
 * Starts and stops sound along four paths: music, one loop, one pausable single channel, and
 * effects whose channel is not kept. Each play looks the sound up by name and gives up quietly
 * when there is none. Music and faded loops start silent, and a Fade raises their volume from a
 * frame hook. Starting either again cancels the old fade before stopping the old channel, so two
 * fades do not write the same volume. Text actions lead to the same methods that other code calls
 * directly.
 */
#include "SoundManager.h"

#include <algorithm>

#include "core/ActionManager.h"
#include "core/AssetLibrary.h"
#include "core/GameState.h"
#include "core/Utility.h"
#include "rt/core/Bound.h"
#include "rt/core/ClassState.h"
#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/sound/SoundMixer.h"

namespace wrenfold {

using core::ActionArgs;
using core::ActionManager;
using core::AssetLibrary;
using core::GameState;

namespace {
constexpr const char* kTag = "SoundManager";
constexpr int kMusicPlays = 1000000;
constexpr int kLoopPlays = 100000;
constexpr double kMusicFadeMs = 1000;
constexpr double kLoopFadeMs = 15000;
constexpr double kLoopFadeTarget = 0.8;
constexpr double kLoopUnfadedVolume = 0.2;

// A name holding another kind of asset raises, and the error reaches whoever ran the action.
rt::SoundPtr lookUp(const std::string& name) { return AssetLibrary::getSoundAsset(name); }

void stopChannel(const rt::SoundChannelPtr& channel) {
    if (channel) channel->stop();
}
}  // namespace

std::shared_ptr<SoundManager> SoundManager::REFERENCE;
static const rt::ClassReset resetREFERENCE(SoundManager::REFERENCE);

// Owns one frame hook: destroying the object removes the hook, so emptying a slot is the whole of
// cancelling a fade. A hook of -1 means none was added. The runtime is fetched with a null check
// because a fade can be destroyed when no runtime is current.
struct SoundManager::Fade {
    int hook = -1;
    bool done = false;
    uint64_t serial = 0;  // tells a finished fade from a newer one made at the same address
    ~Fade() {
        if (auto* runtime = rt::Runtime::currentOrNull(); runtime && hook >= 0)
            runtime->removeFrameHook(hook);
    }
};

std::shared_ptr<SoundManager> SoundManager::create() {
    // The constructor is private, so make_shared cannot be used. REFERENCE is an owning pointer
    // and keeps the manager alive until it is replaced or reset.
    std::shared_ptr<SoundManager> manager(new SoundManager());
    REFERENCE = manager;
    manager->registerActions();
    return manager;
}

SoundManager::~SoundManager() = default;

void SoundManager::registerActions() {
    // The arguments are the fields after the action name: "playSound,click" arrives here as
    // a.at(0) == "click".
    actions_.add("playSound",
                 rt::bound(this, [](SoundManager& self, const ActionArgs& a) { self.playSound(a.at(0)); }),
                 1);
    actions_.add(
        "playSoundSingleChannel",
        rt::bound(this, [](SoundManager& self, const ActionArgs& a) { self.playSingleSound(a.at(0)); }), 1);
    actions_.add("stopSingleChannel", rt::bound(this, &SoundManager::stopSingleChannel));
    actions_.add("pauseSingleSound", rt::bound(this, &SoundManager::pauseSingleSound));
    actions_.add("resumeSingleSound", rt::bound(this, &SoundManager::resumeSingleSound));
    actions_.add(
        "playMusic",
        rt::bound(this, [](SoundManager& self, const ActionArgs& a) { self.playMusicAction(a.at(0)); }), 1);
    actions_.add("resumeMusic", rt::bound(this, &SoundManager::playMusic));
    actions_.add("stopMusic", rt::bound(this, &SoundManager::stopMusic));
    actions_.add("stopSounds", rt::bound(this, &SoundManager::stopSounds));
    actions_.add("muteTest", rt::bound(this, &SoundManager::muteTest));
}

bool SoundManager::soundsOn() { return GameState::getText("soundsOn") != "false"; }
bool SoundManager::musicOn() { return GameState::getText("musicOn") != "false"; }

void SoundManager::playSound(const std::string& name) {
    std::string resolved = core::Utility::replaceText(name);
    if (!soundsOn() || audioSuspended_) return;
    // The returned channel is dropped, so stopSounds and suspendAudio do not reach an effect that
    // has already started.
    if (auto sound = lookUp(resolved)) sound->play(0, 0);
}

void SoundManager::playSingleSound(const std::string& name) {
    std::string resolved = core::Utility::replaceText(name);
    if (!soundsOn() || audioSuspended_) return;
    singleSound_ = lookUp(resolved);
    // An unknown name returns before the old channel is stopped, so a single sound already running
    // plays on.
    if (!singleSound_) return;
    playingSingleSound_ = true;
    stopChannel(singleSoundChannel_);
    singleSoundChannel_ = singleSound_->play(0, 0);
    if (!singleSoundChannel_) return;
    listenForSingleComplete();
}

void SoundManager::listenForSingleComplete() {
    // The raw pointer serves only as an identity to compare in onSingleComplete and is never
    // dereferenced, so it may outlive the channel.
    const rt::SoundChannel* raw = singleSoundChannel_.get();
    rt::listen(*singleSoundChannel_, rt::Event::SOUND_COMPLETE, this, "singleComplete",
               [raw](SoundManager& self, rt::Event&) { self.onSingleComplete(raw); });
}

void SoundManager::onSingleComplete(const rt::SoundChannel* channel) {
    // A channel replaced since it started no longer speaks for the single channel.
    if (singleSoundChannel_.get() == channel) playingSingleSound_ = false;
}

void SoundManager::stopSingleChannel() { stopChannel(singleSoundChannel_); }

void SoundManager::pauseSingleSound() {
    if (!singleSoundChannel_) return;
    // The position is saved for resumeSingleSound, which starts a new channel there: a pause at
    // 1500 leads to play(1500, 0). playingSingleSound_ stays true, since a false value would make
    // the resume do nothing.
    singleSoundIndex_ = singleSoundChannel_->position();
    singleSoundChannel_->stop();
}

void SoundManager::resumeSingleSound() {
    if (!playingSingleSound_ || !singleSound_) return;
    // The play screen sends its resume twice; the first channel is stopped rather than orphaned.
    stopChannel(singleSoundChannel_);
    // A new channel is made instead of reviving the stopped one, so the completion listener has to
    // be attached again below.
    singleSoundChannel_ = singleSound_->play(singleSoundIndex_, 0);
    if (!singleSoundChannel_) return;
    listenForSingleComplete();
}

void SoundManager::playMusic() {
    if (!musicOn()) return;
    stopFade(musicFade_);
    stopChannel(musicChannel_);
    // The track is read from the game state on every call, so changing "currentMusic" takes effect
    // at the next playMusic. The old music has already stopped by now, so an unknown name leaves
    // silence.
    currentMusic_ = GameState::isSet("currentMusic") ? GameState::getText("currentMusic") : "music";
    auto sound = lookUp(currentMusic_);
    if (!sound) {
        rt::logDebug(kTag, "no music \"" + currentMusic_ + "\"");
        return;
    }
    musicVolume_ = 0;
    // The channel starts at volume 0 so that nothing is heard at full level before the first frame
    // of the fade.
    musicChannel_ = sound->play(0, kMusicPlays, rt::SoundTransform{.volume = 0});
    if (!musicChannel_) return;
    // With "musicVolume" set to 0.5 the fade is at 0.125 after 250 ms and at 0.5 after 1000 ms.
    double target = GameState::isSet("musicVolume") ? rt::parseNumber(GameState::getText("musicVolume")) : 1;
    startFade(musicFade_, musicChannel_, &musicVolume_, target, kMusicFadeMs);
}

void SoundManager::playMusicAction(const std::string& name) {
    // The name must be stored first because playMusic reads it back. It is stored even while music
    // is off, so a later "resumeMusic" finds the chosen track.
    GameState::set("currentMusic", name);
    playMusic();
}

void SoundManager::stopMusic() {
    stopFade(musicFade_);
    stopChannel(musicChannel_);
}

void SoundManager::stopSounds() { stopLoop(); }

void SoundManager::playLoop(const std::string& name, bool fade) {
    if (!soundsOn()) return;
    // The lookup comes before the old loop is stopped, so here, unlike in playMusic, an unknown
    // name leaves the current sound running.
    auto sound = lookUp(name);
    if (!sound) return;
    stopFade(loopFade_);
    stopChannel(loopChannel_);
    loopChannel_ = sound->play(0, kLoopPlays);
    if (!loopChannel_) return;
    if (fade) {
        loopVolume_ = 0;
        loopChannel_->setSoundTransform({.volume = 0});
        startFade(loopFade_, loopChannel_, &loopVolume_, kLoopFadeTarget, kLoopFadeMs);
    } else {
        loopChannel_->setSoundTransform({.volume = kLoopUnfadedVolume});
    }
}

void SoundManager::stopLoop() {
    stopFade(loopFade_);
    stopChannel(loopChannel_);
}

void SoundManager::muteTest() {
    auto t = rt::SoundMixer::soundTransform();
    // The earlier level is not remembered: a mixer at 0.4 goes to 0 and then to 1.
    t.volume = t.volume == 0 ? 1 : 0;
    rt::SoundMixer::setSoundTransform(t);
}

void SoundManager::suspendAudio() {
    // The flag keeps playSound and playSingleSound from starting anything until resumeAudio clears
    // it.
    audioSuspended_ = true;
    stopMusic();
    stopLoop();
}

void SoundManager::resumeAudio() {
    audioSuspended_ = false;
    // Music starts again from its beginning with a new fade, and only if a track was ever chosen.
    // A loop that suspendAudio stopped stays silent until the next playLoop.
    if (GameState::isSet("currentMusic")) playMusic();
}

// The hook keeps the raw addresses of `slot` and `volume`, so both must be members of this manager
// and not locals of the caller. The channel is held weakly, so a fade does not keep a discarded
// one alive.
void SoundManager::startFade(std::unique_ptr<Fade>& slot, rt::SoundChannelPtr channel, double* volume,
                             double target, double ms) {
    stopFade(slot);
    auto& runtime = rt::Runtime::current();
    double start = runtime.now();
    static uint64_t nextSerial = 0;
    slot = std::make_unique<Fade>();
    Fade* fade = slot.get();
    fade->serial = ++nextSerial;
    uint64_t serial = fade->serial;
    std::unique_ptr<Fade>* owner = &slot;
    std::weak_ptr<rt::SoundChannel> weakChannel = channel;
    // The hook lives exactly as long as the fade object; a finished fade is dropped from the loop
    // afterwards, since a hook cannot remove itself while it runs.
    fade->hook = runtime.addFrameHook(
        rt::bound(this, [weakChannel, volume, target, ms, start, fade, owner, serial](SoundManager& self) {
            if (fade->done) return;
            // The elapsed share is capped at 1, so a late frame cannot overshoot. For a loop, 7500
            // of 15000 ms gives 0.5 and a volume of 0.8 * 0.5 = 0.4.
            double t = std::min(1.0, (rt::Runtime::current().now() - start) / ms);
            *volume = target * t;
            if (auto ch = weakChannel.lock()) ch->setSoundTransform({.volume = *volume});
            if (t < 1) return;
            // Frames that come before the posted cleanup has run return at the top because of this
            // flag.
            fade->done = true;
            rt::Runtime::current().post(rt::bound(&self, [owner, serial](SoundManager&) {
                // A new fade may have taken the slot before this runs: if fade 4 posted the
                // cleanup and the slot now holds fade 5, the serials differ and fade 5 is kept.
                if (*owner && (*owner)->serial == serial) owner->reset();
            }));
        }));
}

void SoundManager::stopFade(std::unique_ptr<Fade>& slot) { slot.reset(); }

}  // namespace wrenfold
