// The one interface both mixers offer to MixerState.
#pragma once

#include <cstdint>

#include "rt/sound/SoundMixer.h"

namespace rt {

class SoundData;

/// Plays sounds on numbered slots. A slot that plays to its end reports through
/// `MixerState::finished(slot, generation)` on the loop, never from inside a call here.
class MixerBackend {
public:
    virtual ~MixerBackend() = default;
    virtual SoundMixer::Kind kind() const = 0;
    /// Starts `data` from `startMs`, `plays` times; `paused` starts it held. False when it cannot play.
    virtual bool start(int slot, uint64_t generation, const SoundData& data, double startMs, int plays,
                       double volume, double pan, bool paused) = 0;
    /// Stops a slot without any report of its end.
    virtual void halt(int slot) = 0;
    /// `volume` already includes the global volume.
    virtual void setOutput(int slot, double volume, double pan) = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
};

}  // namespace rt
