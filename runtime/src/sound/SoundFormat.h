// Reads what a sound file is and how long it plays, without an audio device.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct SoundInfo {
    enum class Container { Wav, Ogg };
    Container container = Container::Wav;
    int sampleRate = 0;
    int channels = 0;
    double lengthMs = 0;
    /// For WAV: the file rewritten with a clean header and the sizes that are really there, so a
    /// truncated download still plays what arrived.
    std::vector<uint8_t> playable;
    /// Set when the file was readable but damaged (cut short); the sound still plays.
    std::string warning;
};

/// WAV: RIFF "WAVE" with PCM 8/16/24/32-bit or float samples (plain or extensible header).
/// Ogg: Vorbis or Opus streams; the length comes from the last page's granule position.
class SoundFormat {
public:
    /// Gives the description, or nothing with the reason in `error`.
    static std::optional<SoundInfo> probe(const std::vector<uint8_t>& bytes, std::string& error);
    /// The same from the first `head.size()` bytes of a file of `total` bytes, without `playable`: what
    /// probe() would say of the whole file, or nothing and `error` empty when the head does not tell
    /// (an Ogg stream, whose length is at its end, or a WAV whose chunks reach past the head).
    static std::optional<SoundInfo> probeHead(std::string_view head, size_t total, std::string& error);

private:
    static std::optional<SoundInfo> probeWav(const uint8_t* base, size_t have, size_t size, bool whole,
                                             std::string& error);
    static std::optional<SoundInfo> probeOgg(const std::vector<uint8_t>& bytes, std::string& error);
};

}  // namespace rt
