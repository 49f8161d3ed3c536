// What happens to every particle on every step, in the emitter's order: ageing, moving, forces,
// changes that follow the particle's energy, and death.
#pragma once

#include <cstdint>
#include <memory>

#include "rt/particles/Particle.h"
#include "rt/particles/Zone.h"

namespace rt::particles {

class Emitter;

class Action {
public:
    virtual ~Action() = default;
    virtual void update(Emitter& emitter, Particle& particle, double seconds) = 0;
};

/// Energy falls evenly from 1 to 0 over the lifetime; the particle dies at its end.
class Age : public Action {
public:
    void update(Emitter& emitter, Particle& particle, double seconds) override;
};

class Move : public Action {
public:
    void update(Emitter& emitter, Particle& particle, double seconds) override;
};

/// A random change of velocity of up to `x` and `y` pixels per second, per second, either way.
class RandomDrift : public Action {
public:
    RandomDrift(double x, double y) : x_(x), y_(y) {}
    void update(Emitter& emitter, Particle& particle, double seconds) override;

private:
    double x_, y_;
};

/// Death outside the zone (or inside it, when the zone is not the safe one).
class DeathZone : public Action {
public:
    explicit DeathZone(std::shared_ptr<Zone> zone, bool zoneIsSafe = false)
        : zone_(std::move(zone)), zoneIsSafe_(zoneIsSafe) {}
    void update(Emitter& emitter, Particle& particle, double seconds) override;

private:
    std::shared_ptr<Zone> zone_;
    bool zoneIsSafe_;
};

/// A drag proportional to the velocity, `coefficient` per second.
class LinearDrag : public Action {
public:
    explicit LinearDrag(double coefficient) : k_(coefficient) {}
    void update(Emitter& emitter, Particle& particle, double seconds) override;

private:
    double k_;
};

/// A constant acceleration in pixels per second squared.
class Accelerate : public Action {
public:
    Accelerate(double x, double y) : x_(x), y_(y) {}
    void update(Emitter& emitter, Particle& particle, double seconds) override;

private:
    double x_, y_;
};

/// Scale from `start` at birth to `end` at death, following the energy.
class ScaleImage : public Action {
public:
    ScaleImage(double start, double end) : start_(start), end_(end) {}
    void update(Emitter& emitter, Particle& particle, double seconds) override;

private:
    double start_, end_;
};

/// Opacity from `start` at birth to `end` at death, following the energy.
class Fade : public Action {
public:
    Fade(double start, double end) : start_(start), end_(end) {}
    void update(Emitter& emitter, Particle& particle, double seconds) override;

private:
    double start_, end_;
};

/// Colour and opacity (0xAARRGGBB) from `start` at birth to `end` at death, following the energy.
class ColorChange : public Action {
public:
    ColorChange(uint32_t start, uint32_t end) : start_(start), end_(end) {}
    void update(Emitter& emitter, Particle& particle, double seconds) override;

private:
    uint32_t start_, end_;
};

/// Turns the picture to the direction of motion.
class RotateToDirection : public Action {
public:
    void update(Emitter& emitter, Particle& particle, double seconds) override;
};

}  // namespace rt::particles
