// "fadeToBlack": the old screen fades to black in the first half of the eased time, the new one
// comes up from black in the second.
#pragma once

#include <memory>

#include "transitions/TransitionBase.h"

namespace wrenfold::transitions {

class FadeToBlackTransition : public TransitionBase {
public:
    FadeToBlackTransition() { transitionName = "Fade-thru-Black"; }
    void run() override;
    void update() override;

private:
    std::shared_ptr<rt::BitmapData> base_, scratch_;
    std::shared_ptr<rt::Bitmap> layer_;
};

}  // namespace wrenfold::transitions
