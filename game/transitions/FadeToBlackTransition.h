// "fadeToBlack": the old screen fades to black in the first half of the eased time, the new one
// comes up from black in the second.
#pragma once

#include <memory>

#include "rt/display/Shape.h"
#include "transitions/TransitionBase.h"

namespace wrenfold::transitions {

/// Each frame draws a black fill and one picture faded over it.
class FadeToBlackTransition : public TransitionBase {
public:
    FadeToBlackTransition() { transitionName = "Fade-thru-Black"; }
    void run() override;

protected:
    void drawFrame(double p) override;
    void removeLayers() override;

private:
    std::shared_ptr<rt::Shape> black_;
    std::shared_ptr<rt::Bitmap> face_;
};

}  // namespace wrenfold::transitions
