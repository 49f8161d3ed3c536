// A decoded sound: made from the bytes of a pack entry or a file, played on channels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/EventDispatcher.h"
#include "rt/sound/SoundTransform.h"

namespace rt {

class SoundChannel;
class SoundData;

/// A sound decoded once and shared by every channel that plays it. WAV (PCM 8/16/24/32-bit and
/// float) and Ogg Vorbis/Opus are read everywhere; other formats SDL2_mixer knows play when audio is open.
///   auto sound = rt::Sound::fromBytes(bytes, "sounds/click.mp3");  // null (and a log line) when broken
///   auto channel = sound->play(0, 3);                                // three times in a row
///   channel->addEventListener(rt::Event::SOUND_COMPLETE, [](rt::Event&) { ... });
/// By name: "length" and "play(startMs, loops)".
class Sound : public EventDispatcher {
public:
    /// Decodes `bytes`; `name` only labels log lines (names keep their ".mp3" even when the bytes are WAV).
    /// Safe off the loop's thread: there it only reads the file, and the mixer decodes on first play.
    static std::shared_ptr<Sound> fromBytes(const std::vector<uint8_t>& bytes, const std::string& name = "");
    static std::shared_ptr<Sound> fromFile(const std::string& path);
    /// Where a deferred sound's bytes come from: true and the file's bytes, or false and why not.
    using Source = std::function<bool(std::vector<uint8_t>& bytes, std::string& why)>;
    /// A sound whose length is known already (its file's header was read) and whose bytes are made
    /// from `source` only when it is first played: a pack's sounds cost nothing until they are heard.
    /// A source that fails is logged then, and the sound plays nothing.
    static std::shared_ptr<Sound> deferred(const std::string& name, double lengthMs, Source source);

    explicit Sound(std::shared_ptr<const SoundData> data);
    ~Sound() override;
    /// The names this class answers to by name (shared by all its objects).
    static const BindingTable& bindings();
    std::string className() const override { return "Sound"; }

    /// Length in milliseconds.
    double length() const;
    const std::string& name() const;
    /// Plays from `startMs`, `loops` times in a row (0 and 1 both play once), each time from `startMs`.
    /// Gives null when every channel is busy or the mixer cannot play it. Never completes inside this call.
    std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0, SoundTransform transform = {});

private:
    /// Makes a deferred sound's bytes, once.
    void resolve();
    std::shared_ptr<const SoundData> data_;
    Source pending_;
    bool broken_ = false;
};

using SoundPtr = std::shared_ptr<Sound>;

}  // namespace rt
