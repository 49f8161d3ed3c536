// Sounds made in the test: a WAV of silence of a given length, decoded by the runtime.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rt/sound/Sound.h"

namespace gametest {

// Builds a 16-bit mono WAV in memory: a 44-byte header, then zeroed samples. At 8000 Hz, 300 ms
// gives 2400 samples, so 4800 data bytes.
inline std::vector<uint8_t> wavBytes(int ms, int rate = 8000) {
    uint32_t samples = static_cast<uint32_t>(rate) * static_cast<uint32_t>(ms) / 1000;
    uint32_t dataSize = samples * 2;
    std::vector<uint8_t> out(44 + dataSize, 0);
    size_t at = 0;
    // Writes the low byte first, as WAV requires, and moves the shared position on, so the calls
    // must follow the header's order.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at++] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(t[i]);
    };
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    put(36 + dataSize, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(static_cast<uint32_t>(rate), 4);
    put(static_cast<uint32_t>(rate) * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(dataSize, 4);
    return out;
}

inline rt::SoundPtr makeSound(int ms, const std::string& name = "test.mp3") {
    return rt::Sound::fromBytes(wavBytes(ms), name);
}

}  // namespace gametest
