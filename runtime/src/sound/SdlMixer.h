// The audible mixer: SDL2_mixer channels, one per slot.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "sound/MixerBackend.h"

struct Mix_Chunk;

namespace rt {

class Runtime;
class MixerState;

/// Opens the audio device for one runtime at a time. SDL2_mixer reports a finished channel on its
/// audio thread; that report only posts to the loop, where MixerState checks that it still applies.
///   auto mixer = SdlMixer::open(runtime, state, error);  // null when audio cannot open
class SdlMixer : public MixerBackend {
public:
    static std::unique_ptr<SdlMixer> open(Runtime& runtime, std::weak_ptr<MixerState> state,
                                          std::string& error);
    /// Decodes into the device's format (cached in `data`); false with a log line when it cannot.
    static bool decode(const SoundData& data);
    /// True while some runtime has the device open.
    static bool isOpen();
    /// True when a window backend has started SDL video: only then is a sound meant to be heard.
    static bool windowOpen();
    ~SdlMixer() override;
    SoundMixer::Kind kind() const override { return SoundMixer::Kind::Sdl; }
    bool start(int slot, uint64_t generation, const SoundData& data, double startMs, int plays, double volume,
               double pan, bool paused) override;
    void halt(int slot) override;
    void setOutput(int slot, double volume, double pan) override;
    void pauseAll() override;
    void resumeAll() override;

private:
    SdlMixer() = default;
    void releaseOffsetChunk(int slot);

    int frequency_ = 0;
    int frameBytes_ = 0;
    // Chunks that start inside a sound borrow its samples; freed when their slot is done.
    std::array<Mix_Chunk*, SoundMixer::kMaxChannels> offsetChunks_{};
};

}  // namespace rt
