// What a decoded sound shares with every channel that plays it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {

/// The bytes a mixer plays (a WAV rewritten with its true sizes, or the file as it came), the
/// length, and the mixer's own decoded form, made on first play and kept type-erased so that no
/// SDL header leaks out of the SDL mixer.
class SoundData {
public:
    std::string name;
    std::vector<uint8_t> bytes;
    double lengthMs = 0;
    mutable std::shared_ptr<void> decoded;
};

}  // namespace rt
