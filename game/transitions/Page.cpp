#include "transitions/Page.h"

#include "transitions/PageV.h"

namespace wrenfold::transitions {

namespace {
constexpr double kDegreesPerRadian = 57.2957795;
}  // namespace

Page::Page(std::shared_ptr<rt::BitmapData> front, std::shared_ptr<rt::BitmapData> back, int index,
           bool vertical)
    : front_(std::move(front)), back_(std::move(back)), index_(index), vertical_(vertical) {
    double extent = front_ ? (vertical_ ? front_->height() : front_->width()) : 0;
    step_ = extent / (NUM_COLS + 1) / 2;
}

std::shared_ptr<Page> Page::create(std::shared_ptr<rt::BitmapData> front,
                                   std::shared_ptr<rt::BitmapData> back, int index) {
    std::shared_ptr<Page> strip(new Page(std::move(front), std::move(back), index, false));
    strip->buildChain();
    return strip;
}

void Page::buildChain() {
    if (index_ >= NUM_COLS) return;
    if (vertical_) {
        child_ = PageV::create(front_, back_, index_ + 1);
        child_->setY(step_);
    } else {
        child_ = Page::create(front_, back_, index_ + 1);
        child_->setX(step_);
    }
    addChild(child_);
}

void Page::update(std::deque<double>& angles, double parentAngle) {
    // Five angles reach six strips: the outermost one, finding the list empty, continues the plane
    // of the strip inside it.
    double v = 0;
    if (!angles.empty()) {
        v = angles.front();
        angles.pop_front();
    }
    double own = vertical_ ? v * kDegreesPerRadian : -v * kDegreesPerRadian;
    if (vertical_)
        setRotationX(own);
    else
        setRotationY(own);
    angle_ = own + parentAngle;
    int side = (angle_ > 90 || angle_ < -90) ? SIDE_BACK : SIDE_FRONT;
    if (side != side_) {
        side_ = side;
        drawSide();
    }
    if (child_) child_->update(angles, angle_);
}

void Page::drawSide() {
    if (!front_ || !back_) return;
    double w = front_->width(), h = front_->height();
    double offset = index_ * step_;
    // Drawn over the earlier fill, which is not cleared.
    auto& g = graphics();
    if (side_ == SIDE_FRONT) {
        rt::Matrix m = vertical_ ? rt::Matrix::translation(0, -(h / 2 + offset))
                                 : rt::Matrix::translation(-(w / 2 + offset), 0);
        g.beginBitmapFill(front_, m, false, true);
    } else {
        // The back shows the new screen just inside the hinge, mirrored across the strip.
        rt::Matrix m = vertical_ ? rt::Matrix{1, 0, 0, -1, 0, h / 2 - offset}
                                 : rt::Matrix{-1, 0, 0, 1, w / 2 - offset, 0};
        g.beginBitmapFill(back_, m, false, true);
    }
    // A pixel more under the next strip, so that no hairline of background shows between the two
    // where their turned edges meet.
    double length = step_ + (child_ ? 1 : 0);
    if (vertical_)
        g.drawRect(0, 0, w, length);
    else
        g.drawRect(0, 0, length, h);
    g.endFill();
}

}  // namespace wrenfold::transitions
