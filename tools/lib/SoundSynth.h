// Synthesised sounds of the sound pack, written as 16-bit mono WAV.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace contenttools {

/// Makes one sound from its recipe: {"synth": "chime", "step": 3} and the like
/// (chime, sparkle, miss, advance, tick, music, fanfare, click).
///   auto wav = SoundSynth::render({{"synth", "click"}});
class SoundSynth {
public:
    static constexpr int kRate = 22050;

    /// Throws std::runtime_error on an unknown synth.
    static std::vector<uint8_t> render(const nlohmann::json& recipe);
    static std::vector<float> samples(const nlohmann::json& recipe);
    static std::vector<uint8_t> wav(const std::vector<float>& samples);
};

}  // namespace contenttools
