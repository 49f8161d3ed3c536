// What a particle gets at birth: lifetime, place, velocity, picture, scale, colour.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "rt/particles/Particle.h"
#include "rt/particles/Zone.h"

namespace rt {
class Random;
class DisplayObject;
}  // namespace rt

namespace rt::particles {

class Emitter;

class Initializer {
public:
    virtual ~Initializer() = default;
    virtual void initialize(Emitter& emitter, Particle& particle) = 0;
};

/// A lifetime drawn evenly between the two bounds, in seconds.
class Lifetime : public Initializer {
public:
    Lifetime(double minSeconds, double maxSeconds) : min_(minSeconds), max_(maxSeconds) {}
    void initialize(Emitter& emitter, Particle& particle) override;

private:
    double min_, max_;
};

/// A birth place from the zone, relative to the emitter's point.
class Position : public Initializer {
public:
    explicit Position(std::shared_ptr<Zone> zone) : zone_(std::move(zone)) {}
    void initialize(Emitter& emitter, Particle& particle) override;

private:
    std::shared_ptr<Zone> zone_;
};

/// A velocity drawn from the zone, in pixels per second.
class Velocity : public Initializer {
public:
    explicit Velocity(std::shared_ptr<Zone> zone) : zone_(std::move(zone)) {}
    void initialize(Emitter& emitter, Particle& particle) override;

private:
    std::shared_ptr<Zone> zone_;
};

/// A scale drawn evenly between the bounds.
class ScaleImageInit : public Initializer {
public:
    ScaleImageInit(double min, double max) : min_(min), max_(max) {}
    void initialize(Emitter& emitter, Particle& particle) override;

private:
    double min_, max_;
};

/// The same picture for every particle (for renderers that draw into a canvas).
class SharedImage : public Initializer {
public:
    explicit SharedImage(std::shared_ptr<DisplayObject> image) : image_(std::move(image)) {}
    void initialize(Emitter& emitter, Particle& particle) override;

private:
    std::shared_ptr<DisplayObject> image_;
};

/// A new picture per particle (for renderers that show each particle as a display object).
class ImageClass : public Initializer {
public:
    using Factory = std::function<std::shared_ptr<DisplayObject>()>;
    explicit ImageClass(Factory make) : make_(std::move(make)) {}
    void initialize(Emitter& emitter, Particle& particle) override;

private:
    Factory make_;
};

/// A fixed opacity and colour (0xAARRGGBB).
class ColorInit : public Initializer {
public:
    explicit ColorInit(uint32_t argb) : argb_(argb) {}
    void initialize(Emitter& emitter, Particle& particle) override;

private:
    uint32_t argb_;
};

}  // namespace rt::particles
