// The mixer that makes no sound but keeps time with the runtime clock and ends sounds on time.
#pragma once

#include <array>
#include <memory>

#include "sound/MixerBackend.h"

namespace rt {

class Runtime;
class MixerState;

/// Each playing slot holds a runtime timer due when its last loop ends; suspension takes the timers
/// down and remembers what was left, resumption puts them up again.
class SilentMixer : public MixerBackend {
public:
    SilentMixer(Runtime& runtime, std::weak_ptr<MixerState> state);
    ~SilentMixer() override;
    SoundMixer::Kind kind() const override { return SoundMixer::Kind::Silent; }
    bool start(int slot, uint64_t generation, const SoundData& data, double startMs, int plays, double volume,
               double pan, bool paused) override;
    void halt(int slot) override;
    void setOutput(int slot, double volume, double pan) override {}
    void pauseAll() override;
    void resumeAll() override;

private:
    struct Slot {
        bool active = false;
        uint64_t generation = 0;
        int timer = 0;
        double dueAt = 0;
        double remaining = 0;  // while suspended
    };
    void arm(int slot, double ms);

    Runtime& runtime_;
    std::weak_ptr<MixerState> state_;
    std::array<Slot, SoundMixer::kMaxChannels> slots_;
};

}  // namespace rt
