// The per-step actions.
#include <cmath>

#include "rt/core/Runtime.h"
#include "rt/particles/Action.h"
#include "rt/particles/Emitter.h"

namespace rt::particles {

namespace {

// Changes one particle per call, as a step of `Emitter::update`, which runs the actions in list
// order and stops at a particle's death. `Age` writes the energy that scaling, fading and colour
// change read through this blend (1 gives the start, 0 the end), so it must come before them to
// show the current step. Velocity actions likewise act on `Move` in the same step only when listed
// ahead of it.
double between(double start, double end, double energy) { return end + (start - end) * energy; }

}  // namespace

void Age::update(Emitter&, Particle& particle, double seconds) {
    particle.age += seconds;
    // A lifetime of zero or less dies on its first step, which also keeps the division below from
    // a zero divisor.
    if (particle.lifetime <= 0 || particle.age >= particle.lifetime) {
        particle.energy = 0;
        particle.isDead = true;
        return;
    }
    // Lifetime 4 at age 1 leaves energy 0.75.
    particle.energy = 1 - particle.age / particle.lifetime;
}

void Move::update(Emitter&, Particle& particle, double seconds) {
    particle.x += particle.velX * seconds;
    particle.y += particle.velY * seconds;
}

void RandomDrift::update(Emitter& emitter, Particle& particle, double seconds) {
    particle.velX += (emitter.random().next() - 0.5) * 2 * x_ * seconds;
    particle.velY += (emitter.random().next() - 0.5) * 2 * y_ * seconds;
}

void DeathZone::update(Emitter&, Particle& particle, double) {
    bool inside = zone_->contains(particle.x, particle.y);
    if (zoneIsSafe_ ? !inside : inside) particle.isDead = true;
}

void LinearDrag::update(Emitter&, Particle& particle, double seconds) {
    double keep = 1 - k_ * seconds;
    // With `k_` 20 and a step of 0.1 s the factor would be -1 and reverse the motion.
    if (keep < 0) keep = 0;
    particle.velX *= keep;
    particle.velY *= keep;
}

void Accelerate::update(Emitter&, Particle& particle, double seconds) {
    particle.velX += x_ * seconds;
    particle.velY += y_ * seconds;
}

void ScaleImage::update(Emitter&, Particle& particle, double) {
    particle.scale = between(start_, end_, particle.energy);
}

void Fade::update(Emitter&, Particle& particle, double) {
    particle.alpha = between(start_, end_, particle.energy);
}

void ColorChange::update(Emitter&, Particle& particle, double) {
    auto channel = [&](int shift) {
        double value = between((start_ >> shift) & 0xFF, (end_ >> shift) & 0xFF, particle.energy);
        return static_cast<uint32_t>(std::lround(value)) & 0xFF;
    };
    particle.alpha = channel(24) / 255.0;
    particle.color = (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

void RotateToDirection::update(Emitter&, Particle& particle, double) {
    // At rest the last rotation stays; `atan2(0, 0)` would snap it to 0.
    if (particle.velX != 0 || particle.velY != 0) particle.rotation = std::atan2(particle.velY, particle.velX);
}

}  // namespace rt::particles
