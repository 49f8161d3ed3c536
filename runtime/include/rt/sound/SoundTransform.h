// Volume and stereo pan of a channel, or of all output (SoundMixer).
#pragma once

namespace rt {

/// `volume` 0 (silent) to 1 (full); `pan` -1 (left) to 1 (right). Values outside are clamped when applied.
struct SoundTransform {
    double volume = 1;
    double pan = 0;
    bool operator==(const SoundTransform&) const = default;
};

}  // namespace rt
