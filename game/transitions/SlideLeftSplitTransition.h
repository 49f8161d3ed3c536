// "slideLeftSplit": two halves with a black seam; in both at once the old content slides out to the
// left while the new half slides in from the right.
#pragma once

#include <memory>

#include "transitions/TransitionBase.h"

namespace wrenfold::transitions {

class SlideLeftSplitTransition : public TransitionBase {
public:
    SlideLeftSplitTransition() { transitionName = "Slide-Left (Split)"; }
    void run() override;

protected:
    void drawFrame(double p) override;
    void removeLayers() override;

private:
    std::shared_ptr<rt::BitmapData> base_, leftStrip_, rightStrip_;
    std::shared_ptr<rt::Bitmap> layer_;
    rt::Rectangle window_;
    bool opaqueStrips_ = false;
};

}  // namespace wrenfold::transitions
