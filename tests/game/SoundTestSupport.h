// Sounds made in the test: a WAV of silence of a given length, decoded by the runtime.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rt/Sound.h"

namespace gametest {

inline std::vector<uint8_t> wavBytes(int ms, int rate = 8000) {
    uint32_t samples = static_cast<uint32_t>(rate) * static_cast<uint32_t>(ms) / 1000;
    uint32_t dataSize = samples * 2;
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    u32(36 + dataSize);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataSize);
    out.resize(out.size() + dataSize, 0);
    return out;
}

inline rt::SoundPtr makeSound(int ms, const std::string& name = "test.mp3") {
    return rt::Sound::fromBytes(wavBytes(ms), name);
}

}  // namespace gametest
