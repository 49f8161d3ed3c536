// What every screen transition offers its manager: a display name, a run and one frame at a time.
#pragma once

#include <memory>
#include <string>

namespace wrenfold::transitions {

class TransitionManager;

class ITransition {
public:
    virtual ~ITransition() = default;
    /// The display name ("Cross-Fade").
    virtual std::string name() const = 0;
    /// The manager the transition draws into (held weakly: the manager owns its transitions).
    virtual void setTransitionManager(const std::weak_ptr<TransitionManager>& manager) = 0;
    /// Prepares a run from the manager's pictures and time and puts its layers into the manager.
    virtual void run() = 0;
    /// Draws one frame; past the end it removes its layers and calls the manager's `complete()`.
    virtual void update() = 0;
    /// Ends the run now, as a frame after its end would (a screen change cuts a run short this way).
    virtual void finish() = 0;
};

}  // namespace wrenfold::transitions
