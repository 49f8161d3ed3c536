// A channel's own bookkeeping: where it is in the sound, with time spent suspended left out.
#include "rt/sound/SoundChannel.h"

#include <algorithm>
#include <cmath>

#include "rt/core/Runtime.h"
#include "sound/MixerState.h"
#include "sound/SoundData.h"

namespace rt {

// Works out the playhead from the runtime clock when asked, using the start time and the time
// spent paused, so no device is queried. While the channel is playing the answer is live;
// afterwards it is frozen_. The mixer is held weakly: once it is gone, position falls back to
// frozen_ and the global volume counts as 1.
SoundChannel::SoundChannel(std::weak_ptr<MixerState> mixer, std::shared_ptr<const SoundData> data,
                           double startMs, int plays, SoundTransform transform)
    : mixer_(std::move(mixer)),
      data_(std::move(data)),
      startMs_(startMs),
      plays_(plays),
      transform_(transform) {
    bind(bindings());
}

SoundChannel::~SoundChannel() = default;

void SoundChannel::stop() {
    if (state_ != State::Playing) return;
    auto mixer = mixer_.lock();
    // The position is taken before the state changes, because positionAt returns frozen_ for a
    // channel that is no longer playing.
    frozen_ = mixer ? positionAt(mixer->runtime().now()) : frozen_;
    state_ = State::Stopped;
    if (mixer) mixer->stop(*this);
}

double SoundChannel::position() const {
    if (state_ != State::Playing) return frozen_;
    auto mixer = mixer_.lock();
    return mixer ? positionAt(mixer->runtime().now()) : frozen_;
}

double SoundChannel::positionAt(double now) const {
    if (state_ != State::Playing) return frozen_;
    // While paused, pausedAt_ stands in for the present and holds the position still; a negative
    // value means not paused.
    double played = (pausedAt_ >= 0 ? pausedAt_ : now) - startedAt_ - pausedTotal_;
    double segment = data_->lengthMs - startMs_;
    if (segment <= 0 || played >= segment * plays_) return data_->lengthMs;
    // A 1000 ms sound started at 200 has an 800 ms segment, so after 900 ms of a two-play run it
    // is at 200 + 100 = 300. From 1600 ms on, the check above gives 1000.
    return startMs_ + std::fmod(std::max(0.0, played), segment);
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    transform_ = transform;
    if (state_ != State::Playing) return;
    if (auto mixer = mixer_.lock()) mixer->applyOutput(*this);
}

double SoundChannel::outputVolume() const {
    // NaN is tested first, as clamp would pass it through to the mixer.
    auto clamp01 = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
    auto mixer = mixer_.lock();
    double global = mixer ? mixer->global().volume : 1.0;
    return clamp01(transform_.volume) * clamp01(global);
}

const BindingTable& SoundChannel::bindings() {
    // By name too, so that a tween can fade a channel.
    static const BindingTable table =
        Bindings<SoundChannel>()
            .readOnly("position", &SoundChannel::position)
            .field(
                "volume", [](const SoundChannel& c) { return c.soundTransform().volume; },
                [](SoundChannel& c, const Value& v) { c.setSoundTransform({v.toNumber(), c.soundTransform().pan}); })
            .field(
                "pan", [](const SoundChannel& c) { return c.soundTransform().pan; },
                [](SoundChannel& c, const Value& v) { c.setSoundTransform({c.soundTransform().volume, v.toNumber()}); })
            .operation("stop", &SoundChannel::stop)
            .table();
    return table;
}

}  // namespace rt
