// Birth values of the particles.
#include "rt/core/Runtime.h"
#include "rt/particles/Emitter.h"
#include "rt/particles/Initializer.h"

namespace rt::particles {

// Sets a new particle's starting values, drawing random ones from the emitter's generator; the
// emitter runs these in list order, so a later one overwrites an earlier one's field.
void Lifetime::initialize(Emitter& emitter, Particle& particle) {
    particle.lifetime = min_ + emitter.random().next() * (max_ - min_);
}

void Position::initialize(Emitter& emitter, Particle& particle) {
    Point at = zone_->getLocation(emitter.random());
    // Added to the emitter's own place, which `Emitter::update` has already stored.
    particle.x += at.x;
    particle.y += at.y;
}

void Velocity::initialize(Emitter& emitter, Particle& particle) {
    Point v = zone_->getLocation(emitter.random());
    particle.velX = v.x;
    particle.velY = v.y;
}

void ScaleImageInit::initialize(Emitter& emitter, Particle& particle) {
    particle.scale = min_ + emitter.random().next() * (max_ - min_);
}

void SharedImage::initialize(Emitter&, Particle& particle) { particle.image = image_; }

// Without a maker the image is null, and both renderers skip the particle.
void ImageClass::initialize(Emitter&, Particle& particle) { particle.image = make_ ? make_() : nullptr; }

void ColorInit::initialize(Emitter&, Particle& particle) {
    particle.alpha = ((argb_ >> 24) & 0xFF) / 255.0;
    particle.color = argb_ & 0xFFFFFF;
}

}  // namespace rt::particles
