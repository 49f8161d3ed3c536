// All output of the running runtime: global volume, stop all, suspension and the mixer in use.
#pragma once

#include "rt/sound/SoundTransform.h"

namespace rt {

/// Two mixers behind one interface: SDL2_mixer when audio opens, and a silent mixer that keeps
/// time with the runtime clock and ends sounds on time (manual clock, headless (no SDL window),
/// no audio device, or SDL_AUDIODRIVER=dummy). The choice is made on first use for each runtime;
/// `select` overrides it. The stage's "deactivate" suspends all output and "activate" resumes it.
///   rt::SoundMixer::select(rt::SoundMixer::Kind::Silent);   // headless backend
///   rt::SoundMixer::setSoundTransform({.volume = 0});         // mute everything
class SoundMixer {
public:
    enum class Kind { Sdl, Silent };
    static constexpr int kMaxChannels = 32;

    /// Switches the current runtime's mixer (stopping whatever plays); Sdl falls back to Silent with
    /// a log line when audio cannot open. Returns the kind now in use.
    static Kind select(Kind wanted);
    static Kind kind();

    static SoundTransform soundTransform();
    static void setSoundTransform(const SoundTransform& transform);
    /// Stops every channel; none of them completes.
    static void stopAll();
    /// Deactivation: playing channels hold their place and new ones wait; `resume` goes on.
    static void suspend();
    static void resume();
    static bool suspended();
    static int activeChannels();
};

}  // namespace rt
