// A water effect laid on one display object: drops start waves on a coarse grid, and the waves,
// scaled up into a displacement map, distort the object once per frame.
#pragma once

#include <memory>

#include "rt/display/BitmapData.h"
#include "rt/display/ConvolutionFilter.h"
#include "rt/display/DisplayObject.h"
#include "rt/display/Geometry.h"

namespace wrenfold::graphics {

///   auto water = Rippler::create(layer, 50, 16);   // steps on every frame of the layer
///   water->drawRipple(120, 80, 30, 1);             // a drop
///   water->present(0.5);                           // half the distortion from the next step on
///   water->destroy();
class Rippler : public std::enable_shared_from_this<Rippler> {
public:
    static std::shared_ptr<Rippler> create(const std::shared_ptr<rt::DisplayObject>& source, double strength,
                                           double scale = 2);
    ~Rippler();
    Rippler(const Rippler&) = delete;
    Rippler& operator=(const Rippler&) = delete;

    /// A square disturbance of `size` centred on (x, y), in the source's coordinates.
    void drawRipple(int x, int y, int size, double alpha);
    /// How strongly the waves distort the source: 1 full, 0 not at all; acts from the next step.
    void present(double factor = 1);
    /// The displacement map.
    std::shared_ptr<rt::BitmapData> getRippleImage() const { return map_; }
    /// Stops the steps and releases the pictures.
    void destroy();
    /// Whether the source was large enough for a wave grid (a smaller one stays undistorted).
    bool active() const { return map_ != nullptr; }

private:
    Rippler(double strength, double scale);
    void lay(const std::shared_ptr<rt::DisplayObject>& source);
    void step();
    void stopListening();

    std::weak_ptr<rt::DisplayObject> source_;
    double strength_;
    double inverseScale_;
    std::shared_ptr<rt::BitmapData> buffer1_, buffer2_, previous_, map_;
    std::shared_ptr<rt::BitmapData> padded_;  // the wave drawn into the map, one cell wider all round
    double upScaleX_ = 1, upScaleY_ = 1;
    rt::ConvolutionFilter spread_;
    rt::ColorTransform mapTransform_;
    int parity_ = 0;
    bool listening_ = false;
};

}  // namespace wrenfold::graphics
