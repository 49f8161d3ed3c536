// The emitter's step and its place on the runtime's frames.
#include "rt/particles/Emitter.h"

#include <algorithm>
#include <cmath>

#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/particles/Renderer.h"

namespace rt::particles {

// Steps a particle system from the runtime's frames. `start` hooks a frame callback that turns
// clock time into seconds for `update`, which asks the counter for births, runs the initializers
// on the new particles, applies the actions, removes the dead and then tells the renderers.
// `runAhead` drives the same `update` with fixed steps and needs no hook. The counter here carries
// fractions of a birth over to later steps.
int Steady::update(double seconds) {
    if (!(seconds > 0) || !(rate_ > 0)) return 0;
    // Rate 10 over 0.25 s makes 2.5: two births now, and 0.5 waits for the next step.
    pending_ += rate_ * seconds;
    // A rate that divides the frame evenly must not lose a birth to rounding.
    int births = static_cast<int>(std::floor(pending_ + 1e-9));
    pending_ -= births;
    // The rounding slack can take a hair more than was pending.
    if (pending_ < 0) pending_ = 0;
    return births;
}

Emitter::Emitter() = default;

Emitter::~Emitter() {
    // `runtime_` is a raw pointer, so the life token must show the runtime still exists before it
    // is used.
    if (frameHook_ && !runtimeLife_.expired()) runtime_->removeFrameHook(frameHook_);
}

Random& Emitter::random() {
    if (auto* runtime = Runtime::currentOrNull()) return runtime->random();
    if (!ownRandom_) ownRandom_ = std::make_unique<Random>();
    return *ownRandom_;
}

void Emitter::start() {
    if (frameHook_) return;
    runtime_ = Runtime::currentOrNull();
    if (!runtime_) {
        logWarning("particles", "an emitter started without a runtime stays still");
        return;
    }
    runtimeLife_ = runtime_->lifeToken();
    if (counter_) counter_->start();
    lastMs_ = runtime_->now();
    // A shared pointer in the closure would keep the emitter alive for as long as the hook.
    std::weak_ptr<Emitter> weak = weak_from_this();
    Runtime* runtime = runtime_;
    frameHook_ = runtime_->addFrameHook([weak, runtime] {
        auto self = weak.lock();
        if (!self) return;
        double now = runtime->now();
        double seconds = (now - self->lastMs_) / 1000;
        self->lastMs_ = now;
        if (seconds > 0) self->update(seconds);
    });
}

void Emitter::stop() {
    if (!frameHook_) return;
    if (!runtimeLife_.expired()) runtime_->removeFrameHook(frameHook_);
    frameHook_ = 0;
}

void Emitter::update(double seconds) {
    int births = counter_ ? counter_->update(seconds) : 0;
    for (int i = 0; i < births; ++i) {
        auto particle = std::make_shared<Particle>();
        // The emitter's place is set first because `Position` adds its offset to it.
        particle->x = x_;
        particle->y = y_;
        for (const auto& init : initializers_) init->initialize(*this, *particle);
        particles_.push_back(std::move(particle));
    }
    for (const auto& particle : particles_)
        for (const auto& action : actions_) {
            // Particles born in this step are acted on too, with the full `seconds`.
            action->update(*this, *particle, seconds);
            if (particle->isDead) break;
        }
    std::erase_if(particles_, [](const ParticlePtr& p) { return p->isDead; });
    notifyRenderers();
}

void Emitter::runAhead(double seconds, double stepsPerSecond) {
    if (!(stepsPerSecond > 0) || !(seconds > 0)) return;
    double step = 1 / stepsPerSecond;
    int steps = static_cast<int>(std::lround(seconds * stepsPerSecond));
    for (int i = 0; i < steps; ++i) update(step);
}

void Emitter::killAllParticles() {
    particles_.clear();
    notifyRenderers();
}

void Emitter::addRenderer(const std::shared_ptr<Renderer>& renderer) {
    for (const auto& r : renderers_)
        if (r.lock() == renderer) return;
    renderers_.push_back(renderer);
}

void Emitter::removeRenderer(const Renderer* renderer) {
    std::erase_if(renderers_, [renderer](const std::weak_ptr<Renderer>& r) {
        auto held = r.lock();
        return !held || held.get() == renderer;
    });
}

void Emitter::notifyRenderers() {
    std::erase_if(renderers_, [](const std::weak_ptr<Renderer>& r) { return r.expired(); });
    // Iterates a copy, so a renderer may be added or removed during the calls.
    for (const auto& r : std::vector<std::weak_ptr<Renderer>>(renderers_))
        if (auto renderer = r.lock()) renderer->renderParticles();
}

}  // namespace rt::particles
