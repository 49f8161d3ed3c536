// "flipPlane": the old screen turns about its horizontal centre line; past edge-on the face shows
// the new screen, mirrored so that it reads upright at the end of the turn.
#pragma once

#include <memory>

#include "rt/display/Sprite.h"
#include "transitions/TransitionBase.h"

namespace wrenfold::transitions {

class FlipPlane3dTransition : public TransitionBase {
public:
    FlipPlane3dTransition() { transitionName = "3d View Flip (Vertical)"; }
    void run() override;

    /// The turning plane and the picture on it (during a run).
    const std::shared_ptr<rt::Sprite>& pivot() const { return pivot_; }
    const std::shared_ptr<rt::Bitmap>& face() const { return face_; }

protected:
    void drawFrame(double p) override;
    void removeLayers() override;

private:
    std::shared_ptr<rt::BitmapData> picture_;
    std::shared_ptr<rt::Bitmap> face_;
    std::shared_ptr<rt::Sprite> pivot_;
    bool switched_ = false;
};

}  // namespace wrenfold::transitions
