// Slots, completion, suspension and the choice between the SDL and the silent mixer.
#include "sound/MixerState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/sound/SoundChannel.h"
#include "rt/display/Stage.h"
#include "sound/SdlMixer.h"
#include "sound/SilentMixer.h"
#include "sound/SoundData.h"

namespace rt {
namespace {

// Main thread only. Weak, so a runtime's ended mixer is never found again, even when a new
// runtime takes the same address.
std::map<const Runtime*, std::weak_ptr<MixerState>>& registry() {
    static std::map<const Runtime*, std::weak_ptr<MixerState>> r;
    return r;
}

SoundMixer::Kind defaultKind(const Runtime& runtime) {
    if (runtime.isManualClock()) return SoundMixer::Kind::Silent;
    // An unset variable, or any value but exactly "dummy", leaves the choice to the window test.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && std::strcmp(driver, "dummy") == 0) return SoundMixer::Kind::Silent;
    // Headless runs (no window was opened) stay silent too.
    return SdlMixer::windowOpen() ? SoundMixer::Kind::Sdl : SoundMixer::Kind::Silent;
}

}  // namespace

MixerState::MixerState(Runtime& runtime) : runtime_(runtime) {}

void MixerState::followStage() {
    auto stage = runtime_.stage();
    // Runs on every frame, so an unchanged stage must cost next to nothing. A stage that appears
    // late or is replaced is picked up here.
    if (stage == stage_.lock()) return;
    // The keys are built from `this` and a name, so the destructor can build the same ones again
    // to remove the listeners.
    const ListenerKey activate = listenerKey(this, "activate"), deactivate = listenerKey(this, "deactivate");
    if (auto old = stage_.lock()) {
        old->removeEventListener(Event::ACTIVATE, activate);
        old->removeEventListener(Event::DEACTIVATE, deactivate);
    }
    stage_ = stage;
    if (!stage) return;
    // The application going to the background holds every sound where it is.
    std::weak_ptr<MixerState> weak = weak_from_this();
    stage->addEventListener(Event::DEACTIVATE, deactivate, [weak](Event&) {
        if (auto s = weak.lock()) s->suspend();
    });
    stage->addEventListener(Event::ACTIVATE, activate, [weak](Event&) {
        if (auto s = weak.lock()) s->resume();
    });
}

MixerState::~MixerState() {
    if (auto stage = stage_.lock()) {
        stage->removeEventListener(Event::ACTIVATE, listenerKey(this, "activate"));
        stage->removeEventListener(Event::DEACTIVATE, listenerKey(this, "deactivate"));
    }
    // The runtime is ending: channels still playing just stop, without events.
    for (auto& channel : slots_)
        if (channel) {
            // Callers may hold channels longer than the mixer lives, so each playing one keeps its
            // last position and a final state.
            channel->frozen_ = channel->positionAt(runtime_.now());
            channel->state_ = SoundChannel::State::Stopped;
        }
    // Members are destroyed in reverse order, so without this the slots would go before the
    // backend, and with them perhaps the last hold on samples still being played.
    backend_.reset();
}

std::shared_ptr<MixerState> MixerState::existing() {
    Runtime* runtime = Runtime::currentOrNull();
    if (!runtime) return nullptr;
    auto it = registry().find(runtime);
    // An entry whose mixer has ended locks to null and counts as absent.
    return it == registry().end() ? nullptr : it->second.lock();
}

std::shared_ptr<MixerState> MixerState::current() {
    if (auto state = existing()) return state;
    Runtime& runtime = Runtime::current();
    std::erase_if(registry(), [](const auto& entry) { return entry.second.expired(); });
    auto state = std::make_shared<MixerState>(runtime);
    // Backends get `weak_from_this()`, which is empty inside the constructor, so the choice has to
    // wait until the shared pointer exists.
    state->useBackend(defaultKind(runtime));
    registry()[&runtime] = state;
    state->followStage();
    // The hook's closure is the owner: the mixer ends when the runtime drops its hooks.
    runtime.addFrameHook([state] { state->followStage(); });
    return state;
}

void MixerState::useBackend(SoundMixer::Kind wanted) {
    // The old backend must be gone first: `SdlMixer::open` refuses while another one holds the
    // audio link.
    backend_.reset();
    if (wanted == SoundMixer::Kind::Sdl) {
        std::string error;
        backend_ = SdlMixer::open(runtime_, weak_from_this(), error);
        if (!backend_) logWarning("sound", "audio could not open (" + error + "); sounds play silently");
    }
    // Also the fallback when SDL did not open, so `backend_` is set from here on, as `kind()` and
    // `play()` rely on.
    if (!backend_) backend_ = std::make_unique<SilentMixer>(runtime_, weak_from_this());
    // A new backend knows nothing of a suspension already in force.
    if (suspended_) backend_->pauseAll();
}

SoundMixer::Kind MixerState::kind() const { return backend_->kind(); }

SoundMixer::Kind MixerState::select(SoundMixer::Kind wanted) {
    if (backend_->kind() != wanted) {
        // Plays do not carry over, and they must be halted on the backend that started them.
        stopAll();
        useBackend(wanted);
    }
    // May differ from `wanted`: asking for SDL gives Silent when the device cannot open.
    return backend_->kind();
}

// `std::clamp` would hand a NaN back unchanged, so it is turned into silence first.
double MixerState::clamp01(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

std::shared_ptr<SoundChannel> MixerState::play(const std::shared_ptr<const SoundData>& data, double startMs,
                                               int loops, const SoundTransform& transform) {
    // Takes the lowest free slot; with all slots busy no channel is made and the caller gets null.
    auto free = std::find(slots_.begin(), slots_.end(), nullptr);
    if (free == slots_.end()) {
        logDebug("sound", "no free channel for \"" + data->name + "\"");
        return nullptr;
    }
    int slot = static_cast<int>(free - slots_.begin());
    double start = std::isnan(startMs) ? 0 : std::clamp(startMs, 0.0, data->lengthMs);
    // Counts plays in total, not repeats: 0 and 1 both play once, 3 plays three times.
    int plays = std::max(1, loops);
    auto channel = std::make_shared<SoundChannel>(weak_from_this(), data, start, plays, transform);
    channel->slot_ = slot;
    // A number of its own for every play lets `finished` tell a late report about an earlier play
    // from one about the slot's present play.
    channel->generation_ = nextGeneration_++;
    channel->startedAt_ = runtime_.now();
    // Counts as paused from its start: begun at 1000 and resumed at 1500, it gets 500 ms of pause
    // and stands at its starting position.
    if (suspended_) channel->pausedAt_ = channel->startedAt_;
    if (!backend_->start(slot, channel->generation_, *data, start, plays, channel->outputVolume(),
                         transform.pan, suspended_))
        return nullptr;
    // Filled only after the backend accepted the play, so a failed start leaves the slot free.
    slots_[slot] = channel;
    return channel;
}

void MixerState::finished(int slot, uint64_t generation) {
    if (slot < 0 || slot >= SoundMixer::kMaxChannels) return;
    auto channel = slots_[slot];
    // The report was posted earlier; by now the slot may be empty or hold another play.
    if (!channel || channel->generation_ != generation || !channel->playing()) return;
    // Freed before the event, so a listener can start a new sound in this slot. The local pointer
    // keeps the channel alive through the dispatch.
    slots_[slot].reset();
    channel->state_ = SoundChannel::State::Completed;
    channel->frozen_ = channel->data_->lengthMs;
    Event done(Event::SOUND_COMPLETE);
    channel->dispatchEvent(done);
}

void MixerState::stop(SoundChannel& channel) {
    int slot = channel.slot_;
    // A channel keeps its slot number after its play ends, so the slot must still hold this very
    // channel before it is touched.
    if (slot < 0 || slots_[slot].get() != &channel) return;
    // The slot may hold the last reference to `channel`, which must outlast the reset.
    auto keep = slots_[slot];
    slots_[slot].reset();
    backend_->halt(slot);
}

void MixerState::applyOutput(SoundChannel& channel) {
    int slot = channel.slot_;
    if (slot < 0 || slots_[slot].get() != &channel) return;
    backend_->setOutput(slot, channel.outputVolume(), channel.transform_.pan);
}

void MixerState::setGlobal(const SoundTransform& transform) {
    // Stored before the loop, because the output volumes sent to the backend include it.
    global_ = transform;
    for (auto& channel : slots_)
        if (channel) applyOutput(*channel);
}

void MixerState::stopAll() {
    // Copies each pointer, so a channel lives through its own `stop()` even when its slot is
    // emptied meanwhile.
    for (auto channel : slots_)
        if (channel) channel->stop();
}

void MixerState::suspend() {
    // A second call would move `pausedAt_` forward and lose the pause so far.
    if (suspended_) return;
    suspended_ = true;
    double now = runtime_.now();
    for (auto& channel : slots_)
        if (channel) channel->pausedAt_ = now;
    backend_->pauseAll();
}

void MixerState::resume() {
    if (!suspended_) return;
    suspended_ = false;
    double now = runtime_.now();
    for (auto& channel : slots_)
        if (channel && channel->pausedAt_ >= 0) {
            // Paused at 2000 and resumed at 2600 adds 600 ms, which keeps the wait out of the
            // played time. -1 marks a channel that is not paused.
            channel->pausedTotal_ += now - channel->pausedAt_;
            channel->pausedAt_ = -1;
        }
    backend_->resumeAll();
}

int MixerState::active() const {
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const auto& c) { return c != nullptr; }));
}

}  // namespace rt
