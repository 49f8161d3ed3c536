// One hinged strip of a turning page, and through its child strips the rest of the chain: the
// front shows the old screen, the back the new one mirrored.
#pragma once

#include <deque>
#include <memory>

#include "rt/display/BitmapData.h"
#include "rt/display/Sprite.h"

namespace wrenfold::transitions {

///   auto chain = Page::create(oldScreen, newScreen);   // six strips over the right half
///   chain->setX(width / 2);
///   std::deque<double> angles{c0, c1, c2, c3, c4};     // radians, each relative to the strip inside
///   chain->update(angles);
class Page : public rt::Sprite {
public:
    static constexpr int NUM_COLS = 5;
    static constexpr int SIDE_BACK = 1;
    static constexpr int SIDE_FRONT = 2;

    static std::shared_ptr<Page> create(std::shared_ptr<rt::BitmapData> front,
                                        std::shared_ptr<rt::BitmapData> back, int index = 0);
    std::string className() const override { return "Page"; }

    /// Takes this strip's angle off the front of the shared list, turns the strip and shows the side
    /// that faces the viewer; `parentAngle` is the cumulative angle of the strip inside, in degrees.
    void update(std::deque<double>& angles, double parentAngle = 0);

    const std::shared_ptr<Page>& childStrip() const { return child_; }
    int index() const { return index_; }
    double step() const { return step_; }
    /// -1 before the first update, then `SIDE_BACK` or `SIDE_FRONT`.
    int currentSide() const { return side_; }
    /// This strip's own turn plus those of the strips inside it, in degrees.
    double cumulativeAngle() const { return angle_; }

protected:
    Page(std::shared_ptr<rt::BitmapData> front, std::shared_ptr<rt::BitmapData> back, int index,
         bool vertical);
    /// Makes the strips outward of this one.
    void buildChain();

private:
    void drawSide();

    std::shared_ptr<rt::BitmapData> front_, back_;
    std::shared_ptr<Page> child_;
    int index_;
    bool vertical_;
    double step_;
    int side_ = -1;
    double angle_ = 0;
};

}  // namespace wrenfold::transitions
