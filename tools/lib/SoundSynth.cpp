// Small additive synthesis: bells for finds, a thud for misses, a clock tick and a looping tune.
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "Rng.h"

namespace contenttools {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// The rate as a double, so that i / R below gives seconds with their fraction.
constexpr double R = SoundSynth::kRate;

// Equal temperament: 12 steps double the pitch. 0 gives 440 Hz, 3 gives 523.25 Hz (C5) and -12
// gives 220 Hz.
double noteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Grows the buffer with silence and leaves it alone when it is long enough, so voices can be laid
// down in any order without cutting each other short.
void ensure(std::vector<float>& buf, size_t n) {
    if (buf.size() < n) buf.resize(n, 0.0f);
}

// A bell: a few inharmonic partials with their own decays.
void bell(std::vector<float>& buf, double start, double hz, double dur, double gain) {
    const size_t s0 = static_cast<size_t>(start * R), n = static_cast<size_t>(dur * R);
    ensure(buf, s0 + n);
    // Each row holds a frequency ratio, a level and a decay rate. Higher partials die sooner: at t
    // = dur the first has fallen to e^-4, about 0.018, and the last to e^-14.
    static const double partials[][3] = {{1, 1, 1}, {2.01, 0.45, 1.6}, {3.0, 0.2, 2.4}, {4.2, 0.1, 3.5}};
    for (size_t i = 0; i < n; ++i) {
        const double t = i / R;
        // A 4 ms ramp from zero, about 88 samples, keeps the strike from starting with a click.
        const double attack = std::min(1.0, t / 0.004);
        double v = 0;
        for (const auto& p : partials)
            v += p[1] * std::sin(kTwoPi * hz * p[0] * t) * std::exp(-t * p[2] * 4.0 / dur);
        // Adds to what is there, so overlapping notes mix. The sum may pass 1; samples() scales it
        // down at the end.
        buf[s0 + i] += static_cast<float>(gain * attack * v);
    }
}

// A soft keyboard voice for the tune: fundamental plus an octave that fades faster.
void keys(std::vector<float>& buf, double start, double hz, double dur, double gain) {
    // The note rings 0.25 s past dur, so a buffer can end later than its last note does. music()
    // relies on folding that tail back.
    const size_t s0 = static_cast<size_t>(start * R), n = static_cast<size_t>((dur + 0.25) * R);
    ensure(buf, s0 + n);
    for (size_t i = 0; i < n; ++i) {
        const double t = i / R;
        // A 10 ms attack and a steady decay, then past dur an extra fast release that has dropped
        // to e^-4.5, about 0.011, when the samples run out.
        const double env =
            std::min(1.0, t / 0.01) * std::exp(-t * 2.2) * (t > dur ? std::exp(-(t - dur) * 18) : 1.0);
        const double v = std::sin(kTwoPi * hz * t) + 0.35 * std::sin(kTwoPi * 2 * hz * t) * std::exp(-t * 5) +
                         0.1 * std::sin(kTwoPi * 3 * hz * t) * std::exp(-t * 8);
        buf[s0 + i] += static_cast<float>(gain * env * v);
    }
}

void pad(std::vector<float>& buf, double start, double hz, double dur, double gain) {
    const size_t s0 = static_cast<size_t>(start * R), n = static_cast<size_t>(dur * R);
    ensure(buf, s0 + n);
    for (size_t i = 0; i < n; ++i) {
        const double t = i / R;
        // Straight 0.3 s fades at both ends; the smallest of the three terms wins, so a pad
        // shorter than 0.6 s does not reach full level.
        const double env = std::min({1.0, t / 0.3, (dur - t) / 0.3});
        // The second sine is 0.3% sharp, so the two drift slowly in and out of phase: at 440 Hz
        // they beat about 1.3 times a second.
        const double v = std::sin(kTwoPi * hz * t) + 0.3 * std::sin(kTwoPi * hz * 1.003 * t + 1.0);
        buf[s0 + i] += static_cast<float>(gain * std::max(0.0, env) * v);
    }
}

void noiseBurst(std::vector<float>& buf, Rng& rng, double start, double dur, double gain, double brightness) {
    const size_t s0 = static_cast<size_t>(start * R), n = static_cast<size_t>(dur * R);
    ensure(buf, s0 + n);
    double lp = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = i / R;
        // One-pole low-pass: each sample moves lp by the fraction brightness towards fresh noise.
        // At 1 the noise passes unfiltered; at 0.08 only a dull rumble is left.
        lp += brightness * (rng.uniform(-1, 1) - lp);
        buf[s0 + i] += static_cast<float>(gain * lp * std::exp(-t * 6 / dur));
    }
}

std::vector<float> music() {
    // 16 bars of 4/4 at 100 beats a minute (38.4 s): I-vi-IV-V in C, melody over keys, bass and pad.
    const double beat = 0.6;
    const int bars = 16;
    // One loop is about 846,720 samples. The fold at the end computes its length with the same
    // expression, and the two must agree.
    std::vector<float> buf(static_cast<size_t>(bars * 4 * beat * R), 0.0f);
    const int chordRoots[] = {-9, -12, -16, -14};  // C, A, F, G below A4, in semitones
    const int triads[4][3] = {{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};  // C, Am, F, G around A4
    // Melody in scale steps above C5 (3 semitones over A4), per half beat; -99 rests.
    const int melody[4][8][2] = {
        {{7, 2}, {9, 1}, {7, 1}, {4, 2}, {0, 1}, {2, 1}},
        {{4, 2}, {0, 1}, {4, 1}, {9, 3}, {7, 1}},
        {{5, 2}, {9, 1}, {12, 1}, {9, 2}, {5, 1}, {4, 1}},
        {{2, 2}, {5, 1}, {7, 1}, {11, 2}, {7, 2}},
    };
    // As in melody, the durations in each row must add up to 8 half beats to fill the bar; unused
    // places are zero-initialised.
    const int variation[4][8][2] = {
        {{12, 2}, {11, 1}, {9, 1}, {7, 2}, {4, 2}},
        {{9, 1}, {7, 1}, {4, 2}, {0, 2}, {4, 2}},
        {{5, 1}, {7, 1}, {9, 2}, {12, 2}, {9, 2}},
        {{7, 2}, {5, 1}, {2, 1}, {7, 4}},
    };
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = bar % 4;
        const double t0 = bar * 4 * beat;
        // The triad is held for the whole bar, an octave below the table's pitches.
        for (int k = 0; k < 3; ++k) pad(buf, t0, noteHz(triads[chord][k] - 12), 4 * beat, 0.05);
        // Bass on each beat, alternating root and fifth (7 semitones up). The C chord starts at -9
        // - 12 = -21, which is C3, about 131 Hz.
        for (int b = 0; b < 4; ++b)
            keys(buf, t0 + b * beat, noteHz(chordRoots[chord] - 12 + (b % 2 ? 7 : 0)), beat * 0.8, 0.16);
        // Short chord notes halfway between the beats, walking through triad indices 1, 2, 0, 1.
        for (int b = 0; b < 4; ++b)
            keys(buf, t0 + b * beat + beat / 2, noteHz(triads[chord][(b + 1) % 3] - 12), beat * 0.3, 0.05);
        // Four-bar phrases alternate: bars 0-3 and 8-11 take the melody, 4-7 and 12-15 the
        // variation.
        const auto& line = (bar / 4) % 2 ? variation[chord] : melody[chord];
        double at = t0;
        for (const auto& note : line) {
            // A zero duration marks the unused end of a row.
            if (note[1] == 0) break;
            const int step = note[0];
            // Steps of C major from C5: 0 2 4 5 7 9 11 12 are already semitones.
            keys(buf, at, noteHz(3 + step), note[1] * beat / 2 * 0.9, bar >= 12 ? 0.2 : 0.17);
            // Moves on by the full length although the note is held for 90% of it: a 2 lasts 0.6 s
            // and is held for 0.54 s.
            at += note[1] * beat / 2;
        }
    }
    // Fold the release tail back to the start so the loop joins without a click.
    const size_t len = static_cast<size_t>(bars * 4 * beat * R);
    // The last bar's keys ring until about 38.53 s, so some 0.13 s is added onto the opening. This
    // has to happen before the resize drops it.
    for (size_t i = len; i < buf.size(); ++i) buf[i - len] += buf[i];
    buf.resize(len);
    return buf;
}

}  // namespace

std::vector<float> SoundSynth::samples(const nlohmann::json& recipe) {
    const std::string synth = recipe.value("synth", "");
    std::vector<float> buf;
    // The noise seed depends on nothing but the synth name and step.
    Rng rng(Rng::seedOf(synth) + recipe.value("step", 0));
    if (synth == "chime") {
        // Pentatonic steps from E5, so each round's chime stands a little higher.
        static const int penta[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
        // Steps outside 1 to 10 are clamped to stay inside the table. Step 3 gives index 2, 4
        // semitones, so noteHz(11), about 831 Hz.
        const int step = std::clamp(recipe.value("step", 1), 1, 10) - 1;
        const double base = noteHz(7 + penta[step]);
        bell(buf, 0, base, 0.7, 0.35);
        // A second bell a fifth higher, 70 ms later.
        bell(buf, 0.07, base * 1.5, 0.6, 0.25);
    } else if (synth == "sparkle") {
        for (int i = 0; i < 6; ++i) bell(buf, i * 0.06, noteHz(12 + i * 3), 0.5, 0.18);
    } else if (synth == "miss") {
        const size_t n = static_cast<size_t>(0.28 * R);
        buf.resize(n);
        // This loop assigns instead of adding, so the noise burst has to come after it.
        for (size_t i = 0; i < n; ++i) {
            const double t = i / R;
            const double hz = 140 - 60 * t / 0.28;
            buf[i] = static_cast<float>(0.6 * std::sin(kTwoPi * hz * t) * std::exp(-t * 14));
        }
        noiseBurst(buf, rng, 0, 0.12, 0.25, 0.08);
    } else if (synth == "advance") {
        noiseBurst(buf, rng, 0, 0.5, 0.15, 0.3);
        const int notes[] = {3, 7, 10, 15};
        for (int i = 0; i < 4; ++i) bell(buf, 0.12 + i * 0.1, noteHz(notes[i]), 0.7, 0.2);
    } else if (synth == "tick") {
        // One second, tick and tock, silent at both ends so it loops cleanly.
        buf.assign(static_cast<size_t>(R), 0.0f);
        noiseBurst(buf, rng, 0.02, 0.03, 0.5, 0.9);
        bell(buf, 0.02, 2400, 0.05, 0.2);
        noiseBurst(buf, rng, 0.52, 0.03, 0.4, 0.6);
        bell(buf, 0.52, 1800, 0.05, 0.2);
        // The last strike ends by 0.57 s, so this only pins the length to exactly one second.
        buf.resize(static_cast<size_t>(R));
    } else if (synth == "music") {
        buf = music();
    } else if (synth == "fanfare") {
        const int notes[] = {3, 7, 10, 15, 10, 15};
        const double at[] = {0, 0.12, 0.24, 0.36, 0.6, 0.72};
        // A C major arpeggio whose last note is held for 0.6 s, under a bell two octaves above the
        // first note.
        for (int i = 0; i < 6; ++i) keys(buf, at[i], noteHz(notes[i]), i == 5 ? 0.6 : 0.12, 0.3);
        bell(buf, 0.72, noteHz(27), 0.9, 0.15);
    } else if (synth == "click") {
        noiseBurst(buf, rng, 0, 0.02, 0.5, 0.7);
        bell(buf, 0, 1200, 0.06, 0.25);
    } else {
        throw std::runtime_error("unknown synth \"" + synth + "\"");
    }
    float peak = 0;
    for (float v : buf) peak = std::max(peak, std::fabs(v));
    // Only scales down, by one factor for the whole sound, so the balance between voices is kept
    // and quiet sounds stay quiet. A peak of 1.9 halves every sample.
    if (peak > 0.95f)
        for (float& v : buf) v *= 0.95f / peak;
    return buf;
}

std::vector<uint8_t> SoundSynth::wav(const std::vector<float>& samples) {
    std::vector<uint8_t> out;
    // WAV numbers are little-endian; shifting out bytes gives that order on any host.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36. One second of
    // sound has 44100 data bytes and so writes 44136.
    u32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    // Bytes per second, then bytes per sample frame, then bits per sample. All three follow from
    // 16-bit mono and must change together with it.
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(dataBytes);
    for (float v : samples) {
        // Clamping comes first because callers may pass samples beyond 1, which would wrap around
        // in 16 bits. 0.5 becomes 16384 and 1.5 becomes 32767.
        const int s = static_cast<int>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        u16(static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
    return out;
}

std::vector<uint8_t> SoundSynth::render(const nlohmann::json& recipe) { return wav(samples(recipe)); }

}  // namespace contenttools
