// "pageTurn": the right half of the old screen turns over onto the left like the leaf of a book,
// showing the new screen on its back; the new right half lies under it from the first frame.
#pragma once

#include <array>
#include <memory>

#include "transitions/Page.h"
#include "transitions/TransitionBase.h"

namespace wrenfold::transitions {

class PageTurnHTransition : public TransitionBase {
public:
    PageTurnHTransition() : PageTurnHTransition(false) { transitionName = "3d Page Turn (Horizontal)"; }
    void run() override;

    /// The five angles of one frame for a turn of `degrees` (0 to 180): radians, the first about the
    /// hinge, each further one relative to the strip inside it.
    static std::array<double, 5> stripAngles(double degrees);

    /// The chain and the layer under it (during a run).
    const std::shared_ptr<Page>& chain() const { return chain_; }
    const std::shared_ptr<rt::Bitmap>& underlay() const { return underlay_; }

protected:
    explicit PageTurnHTransition(bool vertical) : vertical_(vertical) {}
    void beginFrame() override;
    void drawFrame(double p) override;
    void removeLayers() override;

private:
    bool vertical_;
    std::shared_ptr<Page> chain_;
    std::shared_ptr<rt::Bitmap> underlay_;
    bool firstFrame_ = false;
};

}  // namespace wrenfold::transitions
