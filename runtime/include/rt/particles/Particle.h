// One particle of an emitter: where it is, how it moves, how it looks, and how much life it has left.
#pragma once

#include <cstdint>
#include <memory>

namespace rt {
class DisplayObject;
}

namespace rt::particles {

/// Angles are radians from the positive x axis, y pointing down; velocities are pixels per second.
struct Particle {
    double x = 0, y = 0;
    double velX = 0, velY = 0;
    double rotation = 0;
    double scale = 1;
    /// Opacity 0..1 and the colour that multiplies the picture's channels (0xRRGGBB).
    double alpha = 1;
    uint32_t color = 0xFFFFFF;
    /// Falls evenly from 1 at birth to 0 at the end of the lifetime (with an ageing action).
    double energy = 1;
    /// Seconds; 0 means no lifetime: the particle lives until an action kills it.
    double lifetime = 0;
    double age = 0;
    bool isDead = false;
    /// What a renderer draws at the particle's place, its origin on the particle's point.
    std::shared_ptr<DisplayObject> image;
};

using ParticlePtr = std::shared_ptr<Particle>;

}  // namespace rt::particles
