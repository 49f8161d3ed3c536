// "crossFade": the old screen fades out over the new one along the cubic curve.
#pragma once

#include <memory>

#include "transitions/TransitionBase.h"

namespace wrenfold::transitions {

/// Each frame draws the two pictures, the old one faded over the new: no pixels are copied.
class CrossFadeTransition : public TransitionBase {
public:
    CrossFadeTransition() { transitionName = "Cross-Fade"; }
    void run() override;

protected:
    void drawFrame(double p) override;
    void removeLayers() override;

private:
    std::shared_ptr<rt::Bitmap> newLayer_, oldLayer_;
};

}  // namespace wrenfold::transitions
