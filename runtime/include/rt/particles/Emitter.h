// A particle emitter: a counter makes particles, initializers set them up, actions step them, and
// the renderers it feeds draw them. Started, it steps on the running runtime's frames by the
// clock's elapsed time, so a manual clock drives it in tests.
#pragma once

#include <memory>
#include <vector>

#include "rt/particles/Action.h"
#include "rt/particles/Counter.h"
#include "rt/particles/Initializer.h"
#include "rt/particles/Particle.h"

namespace rt {
class Random;
class Runtime;
}  // namespace rt

namespace rt::particles {

class Renderer;

///   auto snow = std::make_shared<rt::particles::Emitter>();
///   snow->setCounter(std::make_unique<Steady>(150));
///   snow->addInitializer(std::make_shared<Velocity>(std::make_shared<PointZone>(Point{0, 65})));
///   snow->addAction(std::make_shared<Move>());
///   renderer->addEmitter(snow);  snow->start();  snow->runAhead(10);
class Emitter : public std::enable_shared_from_this<Emitter> {
public:
    Emitter();
    virtual ~Emitter();
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    void setCounter(std::unique_ptr<Counter> counter) { counter_ = std::move(counter); }
    void addInitializer(std::shared_ptr<Initializer> initializer) { initializers_.push_back(std::move(initializer)); }
    void addAction(std::shared_ptr<Action> action) { actions_.push_back(std::move(action)); }

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v) { x_ = v; }
    void setY(double v) { y_ = v; }

    /// Starts stepping on the current runtime's frames; a second start does nothing.
    void start();
    /// Stops stepping; the particles stay where they are.
    void stop();
    bool running() const { return frameHook_ != 0; }
    /// One step of `seconds`: births, then every action on every particle, then the dead removed;
    /// the renderers are told.
    void update(double seconds);
    /// Simulates `seconds` at once in steps of 1 / `stepsPerSecond` (an effect that is already under
    /// way when first seen).
    void runAhead(double seconds, double stepsPerSecond = 30);
    void killAllParticles();

    const std::vector<ParticlePtr>& particles() const { return particles_; }
    /// The running runtime's seeded source; the emitter's own outside a runtime.
    Random& random();

    /// Renderers register themselves (held weakly).
    void addRenderer(const std::shared_ptr<Renderer>& renderer);
    void removeRenderer(const Renderer* renderer);

private:
    void notifyRenderers();

    std::unique_ptr<Counter> counter_;
    std::vector<std::shared_ptr<Initializer>> initializers_;
    std::vector<std::shared_ptr<Action>> actions_;
    std::vector<ParticlePtr> particles_;
    std::vector<std::weak_ptr<Renderer>> renderers_;
    double x_ = 0, y_ = 0;
    Runtime* runtime_ = nullptr;
    std::weak_ptr<int> runtimeLife_;
    int frameHook_ = 0;
    double lastMs_ = 0;
    std::unique_ptr<Random> ownRandom_;
};

using EmitterPtr = std::shared_ptr<Emitter>;

}  // namespace rt::particles
