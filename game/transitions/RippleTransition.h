// "ripple": the cross-fade under water; drops fall at random at the start and under the pointer
// throughout, and the waves die away towards the end.
#pragma once

#include <memory>
#include <optional>

#include "graphics/Rippler.h"
#include "rt/display/Sprite.h"
#include "rt/display/Stage.h"
#include "rt/input/MouseEvent.h"
#include "transitions/TransitionBase.h"

namespace wrenfold::transitions {

class RippleTransition : public TransitionBase {
public:
    RippleTransition() { transitionName = "Ripple"; }
    ~RippleTransition() override;
    void run() override;

    /// The water effect of the current run (null between runs).
    const std::shared_ptr<graphics::Rippler>& rippler() const { return rippler_; }

protected:
    void drawFrame(double p) override;
    void removeLayers() override;
    void afterComplete() override;

private:
    void followPointer(const std::shared_ptr<rt::Stage>& stage);
    void stopFollowing();
    void notePointer(rt::MouseEvent& move);

    std::shared_ptr<rt::Sprite> water_;  // the new screen with the old one fading over it
    std::shared_ptr<rt::Bitmap> oldLayer_;
    std::shared_ptr<graphics::Rippler> rippler_, ending_;
    std::weak_ptr<rt::Stage> stage_;
    std::optional<rt::Point> pointer_;  // stage pixels, once the pointer has moved during the run
};

}  // namespace wrenfold::transitions
