// One playing sound: position, volume and pan while it plays, "soundComplete" after its last loop.
#pragma once

#include <cstdint>
#include <memory>

#include "rt/core/EventDispatcher.h"
#include "rt/sound/SoundTransform.h"

namespace rt {

class SoundData;
class MixerState;

/// Made by `Sound::play`; the mixer keeps it alive while it plays, so a caller may drop it.
/// "soundComplete" arrives from the loop after the last loop has played; `stop` prevents it.
/// By name: "position", "volume", "pan" (so a tween can fade it) and "stop()".
///   channel->setSoundTransform({.volume = 0.5});
///   double at = channel->position();  channel->stop();
class SoundChannel : public EventDispatcher {
public:
    SoundChannel(std::weak_ptr<MixerState> mixer, std::shared_ptr<const SoundData> data, double startMs,
                 int plays, SoundTransform transform);
    ~SoundChannel() override;
    /// The names this class answers to by name (shared by all its objects).
    static const BindingTable& bindings();
    std::string className() const override { return "SoundChannel"; }

    /// Stops playback; the position stays where it was. Stopping twice or after the end does nothing.
    void stop();
    /// Milliseconds into the sound: the start offset plus what has played of the current loop; the
    /// sound's length once it has completed.
    double position() const;
    bool playing() const { return state_ == State::Playing; }
    const SoundTransform& soundTransform() const { return transform_; }
    void setSoundTransform(const SoundTransform& transform);
    /// The volume the mixer applies: this channel's volume times the global one, clamped to 0..1.
    double outputVolume() const;

private:
    friend class MixerState;
    enum class State { Playing, Stopped, Completed };
    double positionAt(double now) const;

    std::weak_ptr<MixerState> mixer_;
    std::shared_ptr<const SoundData> data_;
    double startMs_;
    int plays_;
    SoundTransform transform_;
    State state_ = State::Playing;
    int slot_ = -1;
    uint64_t generation_ = 0;
    double startedAt_ = 0;    // runtime ms when playback began
    double pausedAt_ = -1;    // runtime ms of the suspension in force, or -1
    double pausedTotal_ = 0;  // ms spent suspended before now
    double frozen_ = 0;       // position after stop or completion
};

using SoundChannelPtr = std::shared_ptr<SoundChannel>;

}  // namespace rt
