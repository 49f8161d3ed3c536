// "crossFade": the old screen fades out over the new one along the cubic curve.
#pragma once

#include <memory>

#include "transitions/TransitionBase.h"

namespace wrenfold::transitions {

class CrossFadeTransition : public TransitionBase {
public:
    CrossFadeTransition() { transitionName = "Cross-Fade"; }
    void run() override;
    void update() override;

private:
    std::shared_ptr<rt::BitmapData> base_, scratch_;
    std::shared_ptr<rt::Bitmap> layer_;
};

}  // namespace wrenfold::transitions
