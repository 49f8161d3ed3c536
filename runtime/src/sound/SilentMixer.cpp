// Silent playback timed by the runtime clock, so a manual clock ends sounds exactly on time.
#include "sound/SilentMixer.h"

#include <algorithm>

#include "rt/core/Runtime.h"
#include "sound/MixerState.h"
#include "sound/SoundData.h"

namespace rt {

// Keeps time without sound: each playing slot holds a timer on the runtime clock that reports to
// MixerState when the last loop would end. start clears whatever the slot held, then arms a timer
// unless the mixer is paused. pauseAll trades timers for the time left, and resumeAll arms new
// ones from it. Each report carries the generation the slot was started with, so a late one can be
// told from the current sound.
SilentMixer::SilentMixer(Runtime& runtime, std::weak_ptr<MixerState> state)
    : runtime_(runtime), state_(std::move(state)) {}

SilentMixer::~SilentMixer() {
    for (int i = 0; i < SoundMixer::kMaxChannels; ++i) halt(i);
}

bool SilentMixer::start(int slot, uint64_t generation, const SoundData& data, double startMs, int plays,
                        double volume, double pan, bool paused) {
    halt(slot);
    double segment = std::max(0.0, data.lengthMs - startMs);
    auto& s = slots_[slot];
    s.active = true;
    s.generation = generation;
    // Every loop begins again at startMs, not at zero: a 2000 ms sound started at 500 with 3 plays
    // lasts 1500 * 3 = 4500 ms. Zero or negative plays count as one.
    s.remaining = segment * std::max(1, plays);
    if (!paused) arm(slot, s.remaining);
    return true;
}

void SilentMixer::arm(int slot, double ms) {
    auto& s = slots_[slot];
    s.dueAt = runtime_.now() + ms;
    s.timer = runtime_.setTimeout(
        [weak = state_, slot, generation = s.generation] {
            if (auto state = weak.lock()) state->finished(slot, generation);
        },
        ms);
}

void SilentMixer::halt(int slot) {
    auto& s = slots_[slot];
    if (s.timer) runtime_.clearTimeout(s.timer);
    s = Slot{};
}

void SilentMixer::pauseAll() {
    for (auto& s : slots_) {
        // Slots without a timer are already paused; computing again from their old dueAt would
        // lose time that was still owed.
        if (!s.active || !s.timer) continue;
        s.remaining = std::max(0.0, s.dueAt - runtime_.now());
        runtime_.clearTimeout(s.timer);
        s.timer = 0;
    }
}

void SilentMixer::resumeAll() {
    for (int i = 0; i < SoundMixer::kMaxChannels; ++i)
        if (slots_[i].active && !slots_[i].timer) arm(i, slots_[i].remaining);
}

}  // namespace rt
