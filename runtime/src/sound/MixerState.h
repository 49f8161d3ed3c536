// The running runtime's mixer: its channels by slot, global volume, suspension, and the backend.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "rt/sound/SoundMixer.h"
#include "rt/sound/SoundTransform.h"

namespace rt {

class Runtime;
class SoundChannel;
class SoundData;
class MixerBackend;
class Stage;

/// One per runtime, made on first use and owned by a frame hook of that runtime, so that it ends
/// with the runtime: nothing here outlives the loop it posts to.
class MixerState : public std::enable_shared_from_this<MixerState> {
public:
    explicit MixerState(Runtime& runtime);
    ~MixerState();
    /// The current runtime's mixer, made (and its backend chosen) on first use.
    static std::shared_ptr<MixerState> current();
    /// The current runtime's mixer if it has been made already.
    static std::shared_ptr<MixerState> existing();

    Runtime& runtime() const { return runtime_; }
    SoundMixer::Kind kind() const;
    SoundMixer::Kind select(SoundMixer::Kind wanted);

    std::shared_ptr<SoundChannel> play(const std::shared_ptr<const SoundData>& data, double startMs,
                                       int loops, const SoundTransform& transform);
    /// A slot's play reached its end: completes the channel when the report is still about it.
    void finished(int slot, uint64_t generation);
    void stop(SoundChannel& channel);
    void applyOutput(SoundChannel& channel);

    const SoundTransform& global() const { return global_; }
    void setGlobal(const SoundTransform& transform);
    void stopAll();
    void suspend();
    void resume();
    bool suspended() const { return suspended_; }
    int active() const;
    /// Listens to the runtime's stage (once there is one) for "deactivate" and "activate".
    void followStage();

private:
    void useBackend(SoundMixer::Kind wanted);
    static double clamp01(double v);

    Runtime& runtime_;
    std::unique_ptr<MixerBackend> backend_;
    std::array<std::shared_ptr<SoundChannel>, SoundMixer::kMaxChannels> slots_;
    SoundTransform global_;
    bool suspended_ = false;
    std::weak_ptr<Stage> stage_;
    uint64_t nextGeneration_ = 1;
    friend class SoundChannel;
};

}  // namespace rt
